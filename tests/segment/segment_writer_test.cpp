/*
 * Pins the byte layout of a segment set: archives are joined into one logical stream, which is cut
 * into numbered segments, each behind an 8-byte header.
 */
#include <gtest/gtest.h>

#include "author/segment_writer.h"
#include "segment/seg_format.h"

namespace trevosa::author {
namespace {

TEST(SegmentWriter, CutsIntoSegmentsOfTheGivenSize) {
  String logical(25, 'x');
  auto segments = CutBySegmentSize(logical, 18);  // 10 payload bytes each
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].size(), 18u);
  EXPECT_EQ(segments[2].size(), 13u);
  // The explicit length keeps the NUL bytes inside the expected header; the segment number is 3,
  // counted from 1, low byte first.
  EXPECT_EQ(segments[2].substr(0, 8), String("SSeg\0\0\3\0", 8));
  EXPECT_EQ(CutBySegmentSize(String(20, 'x'), 18).size(), 2u);  // an exact fit needs no empty tail
  EXPECT_THROW(CutBySegmentSize(logical, 8), std::invalid_argument);
}

TEST(SegmentWriter, PayloadCutsMayBeEmpty) {
  // Three sizes give four segments: the last takes whatever the sizes leave over.
  auto segments = CutAtPayloadSizes("abcdef", {0, 2, 0});
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0].size(), 8u);
  EXPECT_EQ(segments[1].substr(8), "ab");
  EXPECT_EQ(segments[3].substr(8), "cdef");
}

TEST(SegmentWriter, ListFilePadsEachRecord) {
  EXPECT_EQ(BuildListFile({"a.txt", "bb"}, 6), "a.txt bb    ");
  EXPECT_EQ(BuildListFile({"a"}, 3, '\0'), String("a\0\0", 3));
  EXPECT_THROW(BuildListFile({"toolong"}, 3), std::invalid_argument);
  EXPECT_EQ(ListRecordLengthFor({"a", "abcd", ""}), 4);
}

TEST(SegmentWriter, LogicalStreamLayout) {
  SegmentArchive a;
  a.template_text = "c:\\x\\";
  a.options = 3;
  a.record_length = 9;
  a.list_archive = "LIST";
  a.data = "DATA!";
  String s = BuildLogicalStream({a}, 0x42);
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  // The offsets below follow from these sizes: SHdr takes 21 bytes, so Scan starts at 21; its
  // fixed 17 put the template at 38 and the list at 43; SArc follows at 47, and its 16 put the
  // data at 63.
  ASSERT_EQ(s.size(), 21u + 17 + 5 + 4 + 16 + 5);
  EXPECT_EQ(s.substr(0, 4), "SHdr");
  EXPECT_EQ(seg::GetU16(p + 6), 1);
  EXPECT_EQ(p[8], 0x42);
  EXPECT_EQ(s.substr(21, 4), "Scan");
  EXPECT_EQ(seg::GetU16(p + 27), 5);
  EXPECT_EQ(p[29], 3);
  EXPECT_EQ(seg::GetI32(p + 30), 9);
  EXPECT_EQ(seg::GetI32(p + 34), 4);
  EXPECT_EQ(s.substr(38, 9), "c:\\x\\LIST");
  EXPECT_EQ(s.substr(47, 4), "SArc");
  EXPECT_EQ(seg::GetU16(p + 53), 0);
  EXPECT_EQ(seg::GetI32(p + 59), 5);
  EXPECT_EQ(s.substr(63), "DATA!");
}

}  // namespace
}  // namespace trevosa::author
