#include "author/lh5_encoder.h"

namespace trevosa::author {

struct Lh5Encoder::State {
  ByteSink* out;
  Lh5Level level;
  uint64_t bytes_out = 0;
};

Lh5Encoder::Lh5Encoder(ByteSink& out, Lh5Level level) : st_(new State{&out, level}) {}
Lh5Encoder::~Lh5Encoder() = default;
void Lh5Encoder::Write(const uint8_t*, size_t) {}
void Lh5Encoder::Finish() {}
uint64_t Lh5Encoder::BytesOut() const { return st_->bytes_out; }

std::vector<uint8_t> EncodeLh5(const uint8_t*, size_t, Lh5Level) { return {}; }

}  // namespace trevosa::author
