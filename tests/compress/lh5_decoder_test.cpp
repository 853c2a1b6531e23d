/*
 * Feeds the LH5 decoder real members from an LHA archive, hand-written blocks and corrupt code
 * tables. Lh5Writer emits a block's 16-bit symbol count, then the code-length, literal/length and
 * position codes, in the order the decoder reads them. The small blocks use single-symbol codes,
 * so the output can be worked out by hand. Corrupt tables must raise ELZHBadDecodeTable, whereas
 * input that merely ends early still yields output.
 */
#include <gtest/gtest.h>

#include "author/lha_reader.h"
#include "compress/codec_helpers.h"
#include "compress/compress_errors.h"

namespace trevosa::test {
namespace {

using author::LhaCrc16;
using author::ReadLhaMembers;

// Members made by jlha: tiny text, several blocks of text, a binary, long runs, and nearly
// incompressible data whose codes run past the first-level tables.
TEST(Lh5Decoder, ExpandsJlhaMembersByteForByte) {
  String archive = ReadDataFile("jlha_lh5.lzh");
  auto members = ReadLhaMembers(archive);
  ASSERT_EQ(members.size(), 5u);
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(m.method, "-lh5-");
    Decoded d = RunDecoder(coLZH5, String(m.coded), m.original_size);
    ASSERT_EQ(d.out.size(), static_cast<size_t>(m.original_size));
    // The CRC comes from the member's own header, so it checks the output independently of this
    // program; the byte sum then checks the checksum the engine returns.
    EXPECT_EQ(LhaCrc16(d.out), m.crc16);
    EXPECT_EQ(d.checksum, ByteSum(d.out.data(), d.out.size()));
  }
}

TEST(Lh5Decoder, EmptyEntryReadsNoInput) {
  // Two bytes of input are on offer, but an expanded size of 0 ends the work before the first
  // block header is read.
  Decoded d = RunDecoder(coLZH5, "\x12\x34", 0);
  EXPECT_EQ(d.out, "");
  EXPECT_EQ(d.source_reads, 0);
}

TEST(Lh5Decoder, CountZeroCodeDecodesOneSymbolWithoutBits) {
  Lh5Writer w;
  // A code sent with count 0 names its one symbol in the header, so the four symbols of the block
  // take no further bits.
  w.SingleSymbolBlock(4, 'A', 0);
  EXPECT_EQ(RunDecoder(coLZH5, w.Bytes(), 4).out, "AAAA");
}

TEST(Lh5Decoder, MatchBeforeAnyOutputCopiesSpaces) {
  Lh5Writer w;
  // Symbols from 256 up are match lengths starting at 3: 258 - 256 + 3 = 5. The window starts out
  // filled with spaces, which is what a match copies before there is any output.
  w.SingleSymbolBlock(1, 256 + 5 - 3, 0);  // length 5, distance 1
  EXPECT_EQ(RunDecoder(coLZH5, w.Bytes(), 5).out, "     ");
}

TEST(Lh5Decoder, MatchOverlappingItsOutputRepeatsTheByte) {
  Lh5Writer w;
  w.SingleSymbolBlock(1, 'x', 0);
  // Distance 1 with length 10 reads bytes the same match has just written, so the copy must go
  // byte by byte; a block copy of the old window would give other bytes.
  w.SingleSymbolBlock(1, 256 + 10 - 3, 0);
  EXPECT_EQ(RunDecoder(coLZH5, w.Bytes(), 11).out, String(11, 'x'));
}

TEST(Lh5Decoder, MatchIsCopiedWholePastTheExpandedSize) {
  Lh5Writer w;
  w.SingleSymbolBlock(1, 256 + 10 - 3, 0);
  // The expanded size is tested between symbols, not inside a match, so callers must expect more
  // bytes than they asked for.
  EXPECT_EQ(RunDecoder(coLZH5, w.Bytes(), 3).out.size(), 10u);
}

TEST(Lh5Decoder, FirstBitOfTheDataIsTheTopBitOfTheBlockCount) {
  // Block count 0x8000 written as the first 16 bits; a single-symbol block decodes 'Z'.
  Lh5Writer w;
  w.SingleSymbolBlock(0x8000, 'Z', 0);
  EXPECT_EQ(static_cast<uint8_t>(w.Bytes()[0]), 0x80);
  // The block promises 32768 symbols, but decoding stops once three bytes are out.
  EXPECT_EQ(RunDecoder(coLZH5, w.Bytes(), 3).out, "ZZZ");
}

TEST(Lh5Decoder, TruncatedStreamStillProducesTheExpandedSize) {
  const String archive = ReadDataFile("jlha_lh5.lzh");
  auto members = ReadLhaMembers(archive);
  const auto& text = members[1];
  String half(text.coded.substr(0, text.coded.size() / 2));
  Decoded d = RunDecoder(coLZH5, half, text.original_size);
  EXPECT_GE(d.out.size(), static_cast<size_t>(text.original_size));
  // The longest match is 256 bytes. One that starts with a single byte still due overshoots by
  // 255.
  EXPECT_LE(d.out.size(), static_cast<size_t>(text.original_size) + 255);
}

// Code-length sets a sound stream never carries; each must be refused, never read past a table.
struct BadStream {
  const char* what;
  std::function<void(Lh5Writer&)> write;
};

class Lh5BadTable : public testing::TestWithParam<BadStream> {};

TEST_P(Lh5BadTable, RaisesBadDecodeTable) {
  Lh5Writer w;
  // A valid symbol count of 10 comes first, so the decoder goes on to the tables that the case
  // writes.
  w.bits.Put(10, 16);
  GetParam().write(w);
  // The zero bytes keep input available behind the corrupt table, so running out of data can't be
  // what stops the decoder.
  String bytes = w.Bytes() + String(64, '\0');
  try {
    RunDecoder(coLZH5, bytes, 10);
    FAIL() << "no exception";
  } catch (const ELZHBadDecodeTable& e) {
    EXPECT_STREQ(e.what(), "Bad decode table in archive!");
  }
}

// A complete code fills 65536 slots of 16 bits. {1} fills 32768 of them; {1, 1, 1, 1} asks for
// 131072, which is 0 in 16 bits just as 65536 is, so the wrapped total alone can't tell them
// apart. The other cases step over the alphabet sizes: 19 code-length symbols, 510 literal/length
// codes and 14 position classes.
INSTANTIATE_TEST_SUITE_P(
    Corrupt, Lh5BadTable,
    testing::Values(
        BadStream{"incomplete code", [](Lh5Writer& w) { w.PtLengths(5, {1}, true); }},
        BadStream{"over-full code that wraps to 0", [](Lh5Writer& w) { w.PtLengths(5, {1, 1, 1, 1}, true); }},
        BadStream{"length above 16", [](Lh5Writer& w) { w.PtLengths(5, {1, 20}, true); }},
        BadStream{"more lengths than symbols", [](Lh5Writer& w) { w.bits.Put(20, 5); }},
        BadStream{"single symbol outside the code-length code", [](Lh5Writer& w) { w.bits.Put(0, 5).Put(25, 5); }},
        BadStream{"single literal outside the alphabet",
                  [](Lh5Writer& w) { w.bits.Put(0, 5).Put(0, 5).Put(0, 9).Put(511, 9); }},
        BadStream{"single position class outside the alphabet",
                  [](Lh5Writer& w) { w.bits.Put(0, 5).Put(0, 5).Put(0, 9).Put('a', 9).Put(0, 4).Put(15, 4); }},
        BadStream{"zero run past the literal alphabet",
                  [](Lh5Writer& w) {
                    // Code-length code: symbols 1 and 2 of length 1 (2 sends a 9-bit zero run).
                    w.PtLengths(5, {0, 1, 1}, true);
                    w.bits.Put(1, 9);           // one literal length follows...
                    w.bits.Put(1, 1);           // ...code 1 is symbol 2: a run of n + 20 zeros
                    // 500 + 20 = 520 zeros, more than the 510 entries of the literal/length table.
                    w.bits.Put(500, 9);
                  }},
        BadStream{"more position lengths than classes", [](Lh5Writer& w) {
                    // The earlier codes take their valid count-0 form, so the decoder gets as far
                    // as the position count, where 15 exceeds the 14 classes.
                    w.bits.Put(0, 5).Put(0, 5).Put(0, 9).Put('a', 9).Put(15, 4);
                  }}),
    [](const testing::TestParamInfo<BadStream>& info) {
      String name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace trevosa::test
