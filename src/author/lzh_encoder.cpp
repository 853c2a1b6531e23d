/*
 * Compresses greedily in one pass: at each position EncodeLZH asks the match finder for an earlier
 * copy and writes either a literal or a length symbol with a position. Symbols go through the
 * adaptive tree, which changes after each one, so a decoder must repeat the same updates in the
 * same order. The output carries neither the original size nor an end mark.
 */
#include "author/lzh_encoder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "author/msb_bit_writer.h"
#include "compress/lzh_tree.h"

namespace trevosa::author {
namespace {

using namespace lzh;

using BitWriter = MsbBitWriter;

void EncodeSymbol(AdaptiveTree& tree, BitWriter& out, int symbol) {
  // The path from the leaf up to the root, read backwards: an odd position is a right child.
  uint8_t bits[kTreeSize];
  int depth = 0;
  for (int k = tree.parent[symbol + kTreeSize]; k != kRoot; k = tree.parent[k]) bits[depth++] = k & 1;
  while (depth > 0) out.Put(bits[--depth], 1);
  // Update comes after the bits are out, since a decoder knows the symbol only once it has read
  // them with the old tree.
  tree.Update(symbol);
}

// Takes the distance less one. Distance 100 gives p = 99, sent as the code for upper part 1 and
// then 35 in six plain bits.
void EncodePosition(BitWriter& out, int p) {
  const PositionCode& code = FixedPositionCode();
  int upper = p >> 6;
  out.Put(code.code_of_upper[upper], code.length_of_upper[upper]);
  out.Put(static_cast<uint32_t>(p & 0x3F), 6);
}

// Longest earlier match at i, found through chains of positions with the same 3-byte prefix.
class MatchFinder {
 public:
  explicit MatchFinder(std::string_view data) : data_(data), head_(kHashSize, -1), prev_(data.size(), -1) {}

  // Positions must be added in rising order, so that chains run from near to far. The last two
  // positions have no three bytes to hash and are left out.
  void Insert(size_t i) {
    if (i + 3 > data_.size()) return;
    uint32_t h = Hash(i);
    prev_[i] = head_[h];
    head_[h] = static_cast<int64_t>(i);
  }

  // Gives the match length (0 when below 3) and its distance.
  int Find(size_t i, int& distance) const {
    // Call this before Insert(i), or the position would match itself at distance 0.
    if (i + 3 > data_.size()) return 0;
    const size_t limit = std::min<size_t>(kMaxMatch, data_.size() - i);
    int best = 0;
    int chain = kMaxChain;
    for (int64_t j = head_[Hash(i)]; j >= 0 && chain-- > 0; j = prev_[static_cast<size_t>(j)]) {
      size_t d = i - static_cast<size_t>(j);
      // Everything further along the chain is older still, so the search can stop here.
      if (d > kWindowSize - 1) break;
      size_t len = 0;
      while (len < limit && data_[static_cast<size_t>(j) + len] == data_[i + len]) ++len;
      // Only a strictly longer match replaces the best, so equal lengths keep the nearest. A match
      // may run on past i: in "aaaaa", position 1 matches position 0 for 4 bytes at distance 1.
      if (static_cast<int>(len) > best) {
        best = static_cast<int>(len);
        distance = static_cast<int>(d);
        if (len == limit) break;
      }
    }
    return best >= 3 ? best : 0;
  }

 private:
  static constexpr uint32_t kHashSize = 1u << 15;
  static constexpr int kMaxChain = 128;
  uint32_t Hash(size_t i) const {
    uint32_t v = static_cast<uint8_t>(data_[i]) | (static_cast<uint8_t>(data_[i + 1]) << 8) |
                 (static_cast<uint32_t>(static_cast<uint8_t>(data_[i + 2])) << 16);
    return (v * 2654435761u) >> 17;
  }
  std::string_view data_;
  std::vector<int64_t> head_;
  std::vector<int64_t> prev_;
};

}  // namespace

String EncodeLZH(std::string_view data) {
  BitWriter bits;
  auto tree = std::make_unique<AdaptiveTree>();
  MatchFinder finder(data);
  size_t i = 0;
  while (i < data.size()) {
    int distance = 0;
    int length = finder.Find(i, distance);
    if (length == 0) {
      EncodeSymbol(*tree, bits, static_cast<uint8_t>(data[i]));
      finder.Insert(i);
      ++i;
      continue;
    }
    // Length 3 becomes symbol 256, the first one after the 256 literals.
    EncodeSymbol(*tree, bits, 253 + length);
    EncodePosition(bits, distance - 1);
    // The bytes inside the match are added too, so later matches can start at them.
    for (int k = 0; k < length; ++k) finder.Insert(i + static_cast<size_t>(k));
    i += static_cast<size_t>(length);
  }
  return bits.Bytes();
}

}  // namespace trevosa::author
