// A set expands the same however its logical stream is cut into segments.
#include <gtest/gtest.h>

#include "segment/segment_fixture.h"

namespace trevosa::test {
namespace {

struct Outcome {
  std::map<String, String> files;
  std::vector<String> arcs;
  bool operator==(const Outcome&) const = default;
};

// Each call has a rig of its own, so no files or list entries of an earlier cut can hide a
// difference.
Outcome ExpandSet(const std::vector<String>& segments) {
  SegRig rig;
  rig.PutSegments(segments);
  Outcome outcome;
  outcome.files = rig.ExpandAndCollect();
  outcome.arcs = rig.ArcListSummary();
  return outcome;
}

class SegBoundaries : public testing::Test {
 protected:
  // Must be declared before unsplit, whose initializer reads it.
  String logical = author::BuildLogicalStream(SampleArchives());
  Outcome unsplit = ExpandSet({author::SegIdHeaderBytes(1) + logical});
};

TEST_F(SegBoundaries, EveryTwoWayCutReadsLikeTheUnsplitSet) {
  // Without this count, a reference that expanded to nothing would match cuts that also expand to
  // nothing.
  ASSERT_EQ(unsplit.files.size(), 5u);
  // The cut at 0 is included, where the first segment has a header and no payload.
  for (size_t cut = 0; cut <= logical.size(); ++cut)
    ASSERT_EQ(ExpandSet(author::CutAtPayloadSizes(logical, {cut})), unsplit) << "cut at " << cut;
}

TEST_F(SegBoundaries, OneByteSegmentsWithEmptyOnesBetween) {
  std::vector<size_t> payloads;
  for (size_t i = 0; i < logical.size(); ++i) {
    payloads.push_back(1);
    if (i % 7 == 0) payloads.push_back(0);  // a segment of only its 8-byte header
  }
  auto segments = author::CutAtPayloadSizes(logical, payloads);
  ASSERT_GT(segments.size(), 1000u);  // so disk.1000 takes part
  EXPECT_EQ(ExpandSet(segments), unsplit);
}

TEST_F(SegBoundaries, EverySegmentSizeFromTheSmallest) {
  // 9 is the 8-byte header and one byte of payload, the least that still moves the stream on.
  for (size_t size = 9; size <= 80; ++size)
    ASSERT_EQ(ExpandSet(author::CutBySegmentSize(logical, size)), unsplit) << "segment size " << size;
}

TEST_F(SegBoundaries, BytesAfterTheLastArchiveAreNeverRead) {
  SegRig rig;
  // The first payload ends exactly with the stream, so the junk starts disk.002. The single event
  // shows that the second segment is not even asked for.
  rig.PutSegments(author::CutAtPayloadSizes(logical + "junk that nobody reads", {logical.size()}));
  EXPECT_EQ(rig.ExpandAndCollect(), unsplit.files);
  EXPECT_EQ(rig.events, (std::vector<String>{"before disk.001 1"}));
}

}  // namespace
}  // namespace trevosa::test
