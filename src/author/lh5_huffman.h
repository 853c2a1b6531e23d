// Static Huffman codes as -lh5- blocks send them: code lengths limited to 16 bits, codes
// assigned canonically (shorter codes first, equal lengths in symbol order).
#pragma once

#include <cstdint>

namespace trevosa::author::lh5 {

constexpr int kMaxCodeBits = 16;
constexpr int kMaxAlphabet = 512;

// Fills len[0..n) with the lengths of an optimal prefix code of at most max_bits bits for the
// frequencies; unused symbols get 0. Returns the number of used symbols. A code of a single
// used symbol has length 0 (the block sends it without bits).
int HuffmanLengths(const uint32_t* freq, int n, int max_bits, uint8_t* len);

// The canonical codes of the lengths.
void CanonicalCodes(const uint8_t* len, int n, uint16_t* code);

}  // namespace trevosa::author::lh5
