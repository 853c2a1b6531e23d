/*
 * Runs the codec engine mostly with stored data, where output equals input, so that what shows is
 * the engine's own work: reading blocks, reporting progress, cancelling, unscrambling and writing.
 * RunDecoder wraps an engine and two MemoryFile streams, and its source_reads tells whether the
 * input was touched. A progress handler gets the percentage by reference and cancels by setting it
 * to -1.
 */
#include <gtest/gtest.h>

#include "author/archive_writer.h"
#include "compress/codec_helpers.h"

namespace trevosa::test {
namespace {

TEST(CodecEngine, EmptyInputEndsWithoutCallingTheStream) {
  Decoded d = RunDecoder(coNone, "", 0);
  EXPECT_EQ(d.source_reads, 0);
  EXPECT_EQ(d.checksum, 0);
}

TEST(CodecEngine, ReportsProgressPerBlockRead) {
  std::vector<int32_t> reports;
  auto progress = [&](int32_t& percent) { reports.push_back(percent); };
  Decoded d = RunDecoder(coNone, String(20000, 'a'), 20000, false, 0, progress);
  // The source is read in blocks of 8192: 8192 / 20000 gives 40, 16384 / 20000 gives 81, and the
  // third read reaches 100. The leading 0 comes before any read and the second 100 closes the run.
  EXPECT_EQ(reports, (std::vector<int32_t>{0, 40, 81, 100, 100}));
  EXPECT_EQ(d.source_reads, 3);
  EXPECT_EQ(d.out.size(), 20000u);
}

TEST(CodecEngine, CancelAtTheStartDecodesNothing) {
  std::vector<int32_t> reports;
  auto progress = [&](int32_t& percent) {
    reports.push_back(percent);
    percent = -1;
  };
  Decoded d = RunDecoder(coNone, "data", 4, false, 0, progress);
  EXPECT_EQ(d.out, "");
  EXPECT_EQ(d.checksum, 0);
  EXPECT_EQ(d.source_reads, 0);
  // A cancelled run sends no closing 100.
  EXPECT_EQ(reports, (std::vector<int32_t>{0}));
}

TEST(CodecEngine, CancelDuringAReadEndsTheInput) {
  auto progress = [](int32_t& percent) {
    if (percent == 40) percent = -1;
  };
  Decoded d = RunDecoder(coNone, String(20000, 'a'), 20000, false, 0, progress);
  // The block whose read was cancelled is dropped too, although its bytes had already arrived.
  EXPECT_EQ(d.out, "");
  EXPECT_EQ(d.source_reads, 1);
}

// Data is unscrambled when scrambled is set and the key is not zero; a negative key counts as a
// key.
struct ScrambleCase {
  bool scrambled;
  int32_t key;
  bool unscrambles;
};

class CodecEngineKey : public testing::TestWithParam<ScrambleCase> {};

TEST_P(CodecEngineKey, UnscramblesOnlyScrambledDataWithAKey) {
  const String plain = "0123456789";
  String coded = plain;
  const int32_t key = GetParam().key;
  // In the other cases the input stays plain, so an engine that unscrambled it anyway would spoil
  // the output.
  if (GetParam().unscrambles) author::ArchiveWriter::Scramble(coded, key);
  Decoded d = RunDecoder(coNone, coded, 10, GetParam().scrambled, key);
  EXPECT_EQ(d.out, plain);
}

INSTANTIATE_TEST_SUITE_P(Flags, CodecEngineKey,
                         testing::Values(ScrambleCase{true, 0x11223344, true}, ScrambleCase{true, 0, false},
                                         ScrambleCase{false, 0x11223344, false},
                                         ScrambleCase{true, -2, true}));

TEST(CodecEngine, KeyBytesCycleFromTheLeastSignificant) {
  TCompThreadSafety engine;
  MemoryFile source(String("\0\0\0\0\0\0", 6)), dest;
  // Zero bytes come out as the key bytes applied to them, which makes the order visible: 01 02 03
  // 04, then 01 again.
  engine.RunCodec(dest, source, true, coNone, 6, 6, 0x04030201, {});
  EXPECT_EQ(dest.data(), String("\x01\x02\x03\x04\x01\x02", 6));
}

TEST(CodecEngine, FullDiskRaisesWriteError) {
  TCompThreadSafety engine;
  MemoryFile source(String(10000, 'a')), dest;
  // The stream accepts 100 bytes and returns that short count, which the engine must turn into an
  // exception.
  dest.write_limit = 100;
  EXPECT_THROW(engine.RunCodec(dest, source, false, coNone, 10000, 10000, 0, {}), EWriteError);
}

TEST(CodecEngine, UnknownMethodsDecodeNothing) {
  for (uint8_t method : {uint8_t{coCustom}, uint8_t{5}, uint8_t{200}}) {
    Decoded d = RunDecoder(method, "abc", 3);
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(d.source_reads, 0);
  }
}

TEST(PercentDone, UsesWholePercents) {
  EXPECT_EQ(PercentDone(1, 3), 33);
  EXPECT_EQ(PercentDone(150000, 300000), 50);
  // Multiplying this first value by 100 overflows 32 bits, so the calculation needs a wider type;
  // the result is cut down to 99, not rounded up to 100.
  EXPECT_EQ(PercentDone(2147483000, 2147483600), 99);
}

}  // namespace
}  // namespace trevosa::test
