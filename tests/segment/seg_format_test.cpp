/*
 * Checks the helpers that name segment files, take the directory from a template, trim list
 * records and decode packed headers. Each test passes literal values and compares the result, with
 * no file system or component involved. File names from the first helper are the kind of input the
 * path helper joins to a directory.
 */
#include <gtest/gtest.h>

#include "segment/seg_format.h"

namespace trevosa::seg {
namespace {

// Three digits are a minimum width, not a limit, so 1000 gives disk.1000 without being cut.
TEST(SegmentFileName, PadsToThreeDigitsAndWritesLongerNumbersInFull) {
  const std::pair<unsigned, const char*> cases[] = {
      {1, "disk.001"}, {9, "disk.009"}, {10, "disk.010"}, {99, "disk.099"},
      {100, "disk.100"}, {999, "disk.999"}, {1000, "disk.1000"}, {65535, "disk.65535"}};
  for (auto [number, name] : cases) EXPECT_EQ(SegmentFileName("disk", "", number), name) << number;
}

TEST(SegmentFileName, ExtensionReplacesTheNumber) {
  EXPECT_EQ(SegmentFileName("disk", "seg", 1), "disk.seg");
  EXPECT_EQ(SegmentFileName("disk", "seg", 42), "disk.seg");
}

// A bare drive also gets a backslash, which makes the path start at the root of b: and not at its
// current directory.
TEST(SegmentFilePath, RemovesOneTrailingBackslash) {
  EXPECT_EQ(SegmentFilePath("a:\\", "disk.001"), "a:\\disk.001");
  EXPECT_EQ(SegmentFilePath("c:\\set", "disk.001"), "c:\\set\\disk.001");
  EXPECT_EQ(SegmentFilePath("b:", "disk.001"), "b:\\disk.001");
}

// A template's directory is its path part.
TEST(TemplateDirectory, IsEverythingUpToTheLastBackslashOrColon) {
  EXPECT_EQ(ExtractFilePath("c:\\src\\app\\*.*"), "c:\\src\\app\\");
  EXPECT_EQ(ExtractFilePath("d:data"), "d:");
  EXPECT_EQ(ExtractFilePath("readme"), "");
  EXPECT_EQ(ExtractFilePath(""), "");
}

// The first NUL ends the text before spaces are trimmed, and inner spaces stay. Records with a NUL
// need an explicit length, or the literal would stop there.
TEST(ListRecordText, EndsAtNulAndDropsTrailingSpaces) {
  const std::pair<std::string, const char*> cases[] = {
      {"readme.txt      ", "readme.txt"},
      {std::string("readme.txt\0junk ", 16), "readme.txt"},
      {"        ", ""},
      {std::string("\0abc", 4), ""},
      {"a b  ", "a b"},
      {"exact", "exact"},
  };
  for (const auto& [record, text] : cases)
    EXPECT_EQ(ListRecordText(record.data(), record.size()), text);
}

// The low byte comes first: 0x34, 0x12 reads as 0x1234. The signature is case-sensitive.
TEST(Headers, ParseLittleEndianFields) {
  unsigned char scan[kScanHeaderSize] = {'S', 'c', 'a', 'n', 9, 9, 0x34, 0x12, 5,
                                         0x10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  ScanHeader h = ParseScanHeader(scan);
  EXPECT_TRUE(h.valid);
  EXPECT_EQ(h.template_length, 0x1234);
  EXPECT_EQ(h.options, 5);
  EXPECT_EQ(h.record_length, 16);
  EXPECT_EQ(h.list_size, 0x7FFFFFFF);
  scan[0] = 's';
  EXPECT_FALSE(ParseScanHeader(scan).valid);

  // 0xE8, 0x03 is 0x03E8, or 1000. One byte short of eight makes the header invalid.
  unsigned char id[8] = {'S', 'S', 'e', 'g', 0, 0, 0xE8, 0x03};
  EXPECT_EQ(ParseSegIdHeader(id, 8).seg_number, 1000);
  EXPECT_FALSE(ParseSegIdHeader(id, 7).valid);
}

}  // namespace
}  // namespace trevosa::seg
