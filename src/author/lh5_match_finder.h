// Hash chains over the encoder's window: for each position, the earlier positions whose next
// four bytes hash alike, nearest first, back to 8192 bytes; and the last position whose next
// three bytes hash alike, for matches of three bytes. Chains of four bytes leave out the
// candidates that share only three, which a search for a longer match would pass over.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "author/lh5_block.h"

namespace trevosa::author::lh5 {

struct Match {
  uint32_t length = 0;
  uint32_t distance = 0;
};

class MatchFinder {
 public:
  static constexpr int kHashBits = 15;
  static constexpr int32_t kNone = -1;

  MatchFinder()
      : head_(size_t{1} << kHashBits, kNone), head3_(size_t{1} << kHashBits, kNone), prev_(kDictSize, kNone) {}

  // Forgets every position, for a new stream.
  void Reset() {
    for (std::vector<int32_t>* table : {&head_, &head3_, &prev_}) std::fill(table->begin(), table->end(), kNone);
  }

  // Adds position p of buf (four bytes must be readable from it) and returns the previous
  // head of its chain.
  int32_t Insert(const uint8_t* buf, uint32_t p) {
    head3_[Hash(buf + p)] = static_cast<int32_t>(p);
    int32_t& h = head_[Hash4(buf + p)];
    const int32_t first = h;
    prev_[p & (kDictSize - 1)] = first;
    h = static_cast<int32_t>(p);
    return first;
  }
  // The last position before p whose three bytes hash like p's; call before Insert(p).
  int32_t Nearest3(const uint8_t* buf, uint32_t p) const { return head3_[Hash(buf + p)]; }

  // Starts loading the chain head of position p (four bytes readable from it) ahead of use.
  void Prefetch(const uint8_t* buf, uint32_t p) const {
#if defined(__GNUC__)
    __builtin_prefetch(&head_[Hash4(buf + p)]);
#endif
  }

  int32_t Next(int32_t candidate) const { return prev_[static_cast<uint32_t>(candidate) & (kDictSize - 1)]; }

  // The window moved `by` bytes (a multiple of 8192) towards its start.
  void Rebase(uint32_t by) {
    const auto shift = static_cast<int32_t>(by);
    for (std::vector<int32_t>* table : {&head_, &head3_, &prev_})
      for (int32_t& v : *table) v = v >= shift ? v - shift : kNone;
  }

  // Length of the common prefix of a and b, at most max; 8 bytes may be read past either.
  static uint32_t CommonLength(const uint8_t* a, const uint8_t* b, uint32_t max) {
    uint32_t n = 0;
    while (n < max) {
      uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (uint64_t diff = x ^ y) {
        // The first differing byte is the lowest one in memory order.
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
        n += static_cast<uint32_t>(bit >> 3);
        return n < max ? n : max;
      }
      n += 8;
    }
    return max;
  }

 private:
  static uint32_t Hash(const uint8_t* p) {
    uint32_t v = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  static uint32_t Hash4(const uint8_t* p) {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  std::vector<int32_t> head_;   // chains of positions whose four bytes hash alike
  std::vector<int32_t> head3_;  // the last position of each three-byte hash
  std::vector<int32_t> prev_;  // indexed by position modulo 8192
};

}  // namespace trevosa::author::lh5
