/*
 * Keeps the adaptive Huffman tree and the fixed prefix code for the upper distance bits. Nodes lie
 * in ascending order of frequency with siblings side by side, so one child index names a pair.
 * Update restores that order after each count and calls Rebuild when the root reaches its limit.
 */
#include "compress/lzh_tree.h"

#include <cstring>

namespace trevosa::lzh {

AdaptiveTree::AdaptiveTree() {
  for (int s = 0; s < kSymbols; ++s) {
    frequency[s] = 1;
    child[s] = static_cast<uint16_t>(s + kTreeSize);
    parent[s + kTreeSize] = static_cast<uint16_t>(s);
  }
  for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
    frequency[j] = static_cast<uint16_t>(frequency[i] + frequency[i + 1]);
    child[j] = static_cast<uint16_t>(i);
    parent[i] = parent[i + 1] = static_cast<uint16_t>(j);
  }
  frequency[kTreeSize] = 0xFFFF;  // sentinel that stops the forward scans
  // Zero ends the climb in Update; node 0 is a leaf and so no node's parent.
  parent[kRoot] = 0;
}

void AdaptiveTree::Rebuild() {
  // Leaves first, in order, with halved frequencies.
  int j = 0;
  for (int i = 0; i < kTreeSize; ++i) {
    if (child[i] >= kTreeSize) {
      // Rounding up keeps a count of 1 from falling to 0.
      frequency[j] = static_cast<uint16_t>((frequency[i] + 1) / 2);
      child[j] = child[i];
      ++j;
    }
  }
  // Then the internal nodes, each inserted where the frequencies stay ascending.
  for (int i = 0, node = kSymbols; node < kTreeSize; i += 2, ++node) {
    uint16_t f = static_cast<uint16_t>(frequency[i] + frequency[i + 1]);
    // The scan stops at i + 1 at the latest, as the sum is no smaller than either child, so a
    // parent lands after its children.
    int k = node - 1;
    while (f < frequency[k]) --k;
    ++k;
    size_t moved = static_cast<size_t>(node - k) * sizeof(uint16_t);
    std::memmove(&frequency[k + 1], &frequency[k], moved);
    frequency[k] = f;
    std::memmove(&child[k + 1], &child[k], moved);
    child[k] = static_cast<uint16_t>(i);
  }
  for (int i = 0; i < kTreeSize; ++i) {
    int c = child[i];
    if (c >= kTreeSize) {
      parent[c] = static_cast<uint16_t>(i);
    } else {
      parent[c] = parent[c + 1] = static_cast<uint16_t>(i);
    }
  }
}

void AdaptiveTree::Update(int s) {
  if (frequency[kRoot] == kMaxFrequency) Rebuild();
  int c = parent[s + kTreeSize];
  do {
    uint16_t k = ++frequency[c];
    int l = c + 1;
    // Raising the first of 1, 1, 1, 2 to 2 swaps it with the third, giving 1, 1, 2, 2.
    if (k > frequency[l]) {
      // Swap with the last position whose frequency is still below k.
      while (k > frequency[++l]) {
      }
      --l;
      frequency[c] = frequency[l];
      frequency[l] = k;

      // An internal node's child entry stands for two siblings, so both parent links move; a leaf
      // has one.
      int i = child[c];
      parent[i] = static_cast<uint16_t>(l);
      if (i < kTreeSize) parent[i + 1] = static_cast<uint16_t>(l);
      int j = child[l];
      child[l] = static_cast<uint16_t>(i);
      parent[j] = static_cast<uint16_t>(c);
      if (j < kTreeSize) parent[j + 1] = static_cast<uint16_t>(c);
      child[c] = static_cast<uint16_t>(j);
      c = l;
    }
    c = parent[c];
  } while (c != 0);
}

namespace {

PositionCode MakePositionCode() {
  // Number of upper-bit values per code length 3..8.
  static const int kCountOfLength[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
  PositionCode pc{};
  int code = 0, upper = 0;
  for (int len = 3; len <= 8; ++len) {
    for (int n = 0; n < kCountOfLength[len]; ++n, ++upper, ++code) {
      pc.code_of_upper[upper] = static_cast<uint8_t>(code);
      pc.length_of_upper[upper] = static_cast<uint8_t>(len);
      // A code owns every byte that starts with it: the 3-bit code 0 fills 0 to 31, then the 4-bit
      // codes 2 to 4 fill 32 to 79.
      int first = code << (8 - len);
      for (int b = first; b < first + (1 << (8 - len)); ++b) {
        pc.upper_of_byte[b] = static_cast<uint8_t>(upper);
        pc.length_of_byte[b] = static_cast<uint8_t>(len);
      }
    }
    code <<= 1;
  }
  return pc;
}

}  // namespace

const PositionCode& FixedPositionCode() {
  static const PositionCode code = MakePositionCode();
  return code;
}

}  // namespace trevosa::lzh
