// The adaptive Huffman tree and the fixed position code of the LZH (LZHUF) method, shared by
// its decoder and encoder.
//
// Tree positions are kept in ascending order of frequency. Position i of an internal node has
// children child[i] and child[i] + 1; a leaf holds kTreeSize + symbol. parent[kTreeSize + s]
// gives the leaf position of symbol s. The root is the last position.
#pragma once

#include <cstdint>

namespace trevosa::lzh {

inline constexpr int kWindowSize = 4096;            // N
inline constexpr int kMaxMatch = 60;                // F
inline constexpr int kThreshold = 2;                // matches are at least 3 bytes
inline constexpr int kSymbols = 256 - kThreshold + kMaxMatch;  // 314
inline constexpr int kTreeSize = kSymbols * 2 - 1;  // 627
inline constexpr int kRoot = kTreeSize - 1;         // 626
inline constexpr uint16_t kMaxFrequency = 0x8000;
inline constexpr int kStartPosition = kWindowSize - kMaxMatch;  // 4036

class AdaptiveTree {
 public:
  AdaptiveTree();
  // Counts one more use of symbol s (rebuilding the tree first when the root is full).
  void Update(int s);

  uint16_t frequency[kTreeSize + 1];
  uint16_t child[kTreeSize];
  uint16_t parent[kTreeSize + kSymbols];

 private:
  void Rebuild();
};

// Fixed code of the upper 6 position bits: for each 8-bit look-ahead, the upper bits it
// starts with and the length of their code (3 to 8 bits).
struct PositionCode {
  uint8_t upper_of_byte[256];
  uint8_t length_of_byte[256];
  uint8_t code_of_upper[64];    // code bits, right-aligned
  uint8_t length_of_upper[64];
};
const PositionCode& FixedPositionCode();

}  // namespace trevosa::lzh
