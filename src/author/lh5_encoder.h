// The LHA -lh5- encoder: LZSS over an 8192-byte window, coded in blocks that each carry their
// own Huffman codes (literal/length, position and the code-length code). Input arrives in any
// number of pieces; memory stays bounded whatever the input size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace trevosa::author {

// kFast: short hash chains, greedy parsing. kDefault: lazy matching. kBest: parsing by the cost
// of each choice under the code lengths of the block.
enum class Lh5Level { kFast, kDefault, kBest };

// Receives the coded bytes as they are produced.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Put(const uint8_t* data, size_t size) = 0;
};

class Lh5Encoder {
 public:
  explicit Lh5Encoder(ByteSink& out, Lh5Level level = Lh5Level::kDefault);
  ~Lh5Encoder();
  Lh5Encoder(const Lh5Encoder&) = delete;
  Lh5Encoder& operator=(const Lh5Encoder&) = delete;

  void Write(const uint8_t* data, size_t size);  // any number of calls; throws after Finish
  void Finish();                                  // flushes the last block; later calls do nothing
  uint64_t BytesOut() const;                      // coded bytes handed to the sink so far

 private:
  struct State;
  struct SparePool;
  static SparePool& Spares();
  std::unique_ptr<State> st_;
};

// The whole stream for data at once; for tests and small inputs.
std::vector<uint8_t> EncodeLh5(const uint8_t* data, size_t size, Lh5Level level = Lh5Level::kDefault);

}  // namespace trevosa::author
