// The -lh5- encoder's round trip: arbitrary bytes are coded, in pieces whose sizes the first
// byte chooses, and our decoder must give them back exactly. The second byte chooses the level
// (its value modulo 3), and one of 248 or more repeats the rest 2 to 9 times (each copy a little
// changed), so that some inputs cross the encoder's chunks and window moves while most stay
// short and quick.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "author/lh5_encoder.h"
#include "compress/archive_format.h"
#include "compress/codec_engine.h"
#include "compress/memory_file.h"

namespace {

using trevosa::author::Lh5Level;

class VectorSink : public trevosa::author::ByteSink {
 public:
  void Put(const uint8_t* data, size_t size) override { bytes.insert(bytes.end(), data, data + size); }
  std::vector<uint8_t> bytes;
};

void RoundTrip(const uint8_t* data, size_t size, size_t piece, Lh5Level level) {
  VectorSink sink;
  trevosa::author::Lh5Encoder encoder(sink, level);
  for (size_t at = 0; at < size; at += piece) encoder.Write(data + at, std::min(piece, size - at));
  encoder.Finish();
  if (encoder.BytesOut() != sink.bytes.size()) __builtin_trap();
  if (size == 0) {
    if (!sink.bytes.empty()) __builtin_trap();
    return;
  }
  trevosa::test::MemoryFile source(trevosa::String(sink.bytes.begin(), sink.bytes.end())), dest;
  trevosa::TCompThreadSafety engine;
  engine.RunCodec(dest, source, false, trevosa::coLZH5, static_cast<int32_t>(size),
                  static_cast<int32_t>(sink.bytes.size()), 0, {});
  if (dest.data() != trevosa::String(reinterpret_cast<const char*>(data), size)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = size_t{1} + (size_t{data[0]} << 4);  // 1 to 4081 bytes per Write
  const int copies = data[1] >= 248 ? data[1] - 246 : 1;
  std::vector<uint8_t> input;
  for (int k = 0; k < copies; ++k) {
    const size_t at = input.size();
    input.insert(input.end(), data + 2, data + size);
    if (size > 2) input[at + (k * 131) % (size - 2)] ^= static_cast<uint8_t>(k);
  }
  constexpr Lh5Level kLevels[] = {Lh5Level::kFast, Lh5Level::kDefault, Lh5Level::kBest};
  RoundTrip(input.data(), input.size(), piece, kLevels[data[1] % 3]);
  return 0;
}
