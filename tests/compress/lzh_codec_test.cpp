/*
 * Checks the adaptive LZH decoder by round trips through the encoder, and its two tables directly:
 * the tree that changes with each symbol and the fixed code for the upper position bits. Encoder
 * and decoder must update their trees in step, since one differing update would garble what
 * follows.
 */
#include <gtest/gtest.h>

#include <random>

#include "author/lzh_encoder.h"
#include "compress/codec_helpers.h"
#include "compress/lzh_tree.h"

namespace trevosa::test {
namespace {

// Makes repeatable data: std::mt19937 gives the same sequence for a seed on every platform. About
// a quarter of the picks are random bytes and the rest are words, so both literals and matches
// occur.
String Mixed(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  String s;
  const char* words[] = {"setup ", "install ", "archive ", "\r\n", "window ", "key "};
  while (s.size() < size) {
    if (rng() % 4 == 0) {
      s += static_cast<char>(rng() & 0xFF);
    } else {
      s += words[rng() % 6];
    }
  }
  s.resize(size);
  return s;
}

class LzhRoundTrip : public testing::TestWithParam<String> {};

TEST_P(LzhRoundTrip, ExpandsWhatTheEncoderCoded) {
  const String& data = GetParam();
  Decoded d = RunDecoder(coLZH, author::EncodeLZH(data), static_cast<int32_t>(data.size()));
  ASSERT_EQ(d.out.size(), data.size());
  // A plain comparison keeps up to 200,000 bytes of data out of the failure message.
  EXPECT_TRUE(d.out == data);
  EXPECT_EQ(d.checksum, ByteSum(data.data(), data.size()));
}

INSTANTIATE_TEST_SUITE_P(Data, LzhRoundTrip,
                         testing::Values(String("a"), String("abcabcabcabcabcabc"), String(5000, 'z'),
                                         Mixed(3000, 1),
                                         // over 32,455 symbols: the tree is rebuilt on the way
                                         Mixed(200000, 2)));

TEST(LzhDecoder, EmptyEntryReadsNoInput) {
  Decoded d = RunDecoder(coLZH, "xyz", 0);
  EXPECT_EQ(d.out, "");
  EXPECT_EQ(d.source_reads, 0);
}

TEST(LzhDecoder, FirstMatchAtDistanceOneCopiesSpaces) {
  // In the fresh tree symbol 258 (length 5) sits at a known leaf; walk its code from the root.
  lzh::AdaptiveTree tree;
  BitWriter bits;
  std::vector<int> path;
  // A leaf's parent is stored at symbol + kTreeSize. Sibling nodes sit side by side with the even
  // index first, so a node's low bit is the branch taken to it. Climbing gives the bits leaf
  // first, hence the reversed loop below.
  for (int k = tree.parent[258 + lzh::kTreeSize]; k != lzh::kRoot; k = tree.parent[k]) path.push_back(k & 1);
  for (auto it = path.rbegin(); it != path.rend(); ++it) bits.Put(static_cast<uint32_t>(*it), 1);
  bits.Put(0, 3).Put(0, 6);  // position 0: upper code 000, lower bits 000000
  EXPECT_EQ(RunDecoder(coLZH, bits.Bytes(), 5).out, "     ");
}

TEST(LzhTree, RootFrequencyStartsAtTheSymbolCount) {
  lzh::AdaptiveTree tree;
  // Each symbol starts with frequency 1, and the root holds the sum.
  EXPECT_EQ(tree.frequency[lzh::kRoot], lzh::kSymbols);
  tree.Update(65);
  EXPECT_EQ(tree.frequency[lzh::kRoot], lzh::kSymbols + 1);
}

TEST(LzhTree, RebuildKeepsFrequenciesOrderedAndParentsConsistent) {
  lzh::AdaptiveTree tree;
  std::mt19937 rng(5);
  // 40,000 updates are enough to force a rebuild. Most go to eight symbols, which makes the tree
  // lopsided.
  for (int i = 0; i < 40000; ++i) tree.Update(static_cast<int>(rng() % 40 == 0 ? rng() % lzh::kSymbols : rng() % 8));
  EXPECT_LE(tree.frequency[lzh::kRoot], lzh::kMaxFrequency);
  for (int i = 0; i + 1 < lzh::kTreeSize; ++i) ASSERT_LE(tree.frequency[i], tree.frequency[i + 1]) << i;
  for (int i = 0; i < lzh::kTreeSize; ++i) {
    int c = tree.child[i];
    ASSERT_EQ(tree.parent[c], i);
    // Inner children come in pairs, c and c + 1, under one parent. An index from kTreeSize up is a
    // leaf, whose neighbour may belong elsewhere.
    if (c < lzh::kTreeSize) {
      ASSERT_EQ(tree.parent[c + 1], i);
    }
  }
}

TEST(LzhPositionCode, AssignsCodesInAscendingOrder) {
  const auto& code = lzh::FixedPositionCode();
  EXPECT_EQ(code.length_of_upper[0], 3);
  // Code 000 plus one is 001, widened to four bits: 0010.
  EXPECT_EQ(code.code_of_upper[1], 0b0010);
  EXPECT_EQ(code.length_of_upper[1], 4);
  EXPECT_EQ(code.code_of_upper[63], 0xFF);
  EXPECT_EQ(code.length_of_upper[63], 8);
  // Looking up a whole byte finds the code it begins with: 0010 leads to 1, and the remaining bits
  // don't matter.
  EXPECT_EQ(code.upper_of_byte[0x25], 1);  // 0010 0101
}

}  // namespace
}  // namespace trevosa::test
