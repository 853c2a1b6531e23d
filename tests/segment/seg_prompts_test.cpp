// Finding segments: the mount prompt, the not-found and wrong-segment boxes, and retries.
#include <gtest/gtest.h>

#include "segment/segment_fixture.h"

namespace trevosa::test {
namespace {

// The texts are compared character for character, including the \n\r order.
const char* const kNotFound2 = "Unable to locate \"disk.002\" on this segment!\n\rCorrect and then press OK, or Cancel to abort";
const char* const kIncorrect = "Incorrect segmented mounted!\n\rCorrect and then press OK, or Cancel to abort";

// Cuts the sample set after 200 payload bytes, giving two segments. They are not stored yet: each
// test decides which disks are present and when.
class SegPrompts : public testing::Test {
 protected:
  SegPrompts() { segments = author::CutAtPayloadSizes(author::BuildLogicalStream(SampleArchives()), {200}); }
  std::vector<String> segments;
  SegRig rig;

  // Leaves out input prompts, so the tests can count message boxes alone.
  std::vector<String> MessageTexts() const {
    std::vector<String> texts;
    for (const auto& shown : rig.dialogs.shown())
      if (shown.kind == "message") texts.push_back(shown.text);
    return texts;
  }
};

// The first try for disk.002 fails and shows the box; OK leads to a second "before" event, during
// which the handler stores the file, and that try succeeds.
TEST_F(SegPrompts, MissingSegmentOkAfterInsertingItRetriesTheSameNumber) {
  rig.files.PutFile(kSetDir + "\\disk.001", segments[0]);
  rig.dialogs.QueueAnswer(MsgResult::OK);
  int before_2 = 0;
  rig.seg.OnSegBefore = [&](TSegMode mode, const String& name, uint16_t n) {
    EXPECT_EQ(mode, smExpand);
    rig.events.push_back("before " + name);
    // The test of n comes first so that before_2 counts tries for segment 2 and not for segment 1.
    if (n == 2 && ++before_2 == 2) rig.files.PutFile(kSetDir + "\\disk.002", segments[1]);
  };
  rig.seg.Expand();
  EXPECT_EQ(MessageTexts(), std::vector<String>{kNotFound2});
  EXPECT_EQ(rig.dialogs.shown()[0].caption, "Error");
  EXPECT_EQ(rig.events, (std::vector<String>{"before disk.001", "after disk.001 1", "before disk.002",
                                             "before disk.002"}));
  EXPECT_EQ(rig.seg.ArcList.Count(), 3);
}

// Segment 1 has been read by the time the box appears, so the run stops halfway and must still
// clean up its temp file.
TEST_F(SegPrompts, CancelOnTheBoxAborts) {
  rig.files.PutFile(kSetDir + "\\disk.001", segments[0]);
  rig.dialogs.QueueAnswer(MsgResult::Cancel);
  try {
    rig.seg.Expand();
    FAIL() << "no error";
  } catch (const ESegError& e) {
    EXPECT_STREQ(e.what(), "(TSegCompress) Operation aborted by user");
  }
  EXPECT_EQ(MessageTexts(), std::vector<String>{kNotFound2});
  EXPECT_EQ(rig.files.FileNames(), std::vector<String>{"C:\\SET\\DISK.001"});  // no temp file left
}

// The first 8 bytes are the id header, so substr(8) keeps the real payload under the wrong number
// 7. OK finds the same file again and brings a second box, which Cancel ends. The "before" event
// fires for both tries.
TEST_F(SegPrompts, SegmentOfAnotherNumberAsksForTheRightOne) {
  rig.PutSegments(segments);
  rig.files.PutFile(kSetDir + "\\disk.002", author::SegIdHeaderBytes(7) + segments[1].substr(8));
  rig.dialogs.QueueAnswer(MsgResult::OK);
  rig.dialogs.QueueAnswer(MsgResult::Cancel);
  EXPECT_THROW(rig.seg.Expand(), ESegError);
  EXPECT_EQ(MessageTexts(), (std::vector<String>{kIncorrect, kIncorrect}));
  EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "before disk.002 2"), 2);
}

// Two segments need three inputs because the empty one repeats the prompt for the same number.
// SegDir() already holds the typed path when OnSegBefore runs, so a handler can rely on it.
TEST_F(SegPrompts, MountPromptAsksForEveryDirectoryAndKeepsTheTextAsTyped) {
  rig.seg.SegPopUp = true;
  rig.files.PutFile("B:\\disk.001", segments[0]);
  rig.files.PutFile("B:\\disk.002", segments[1]);
  rig.dialogs.QueueInput("");    // empty: asked again
  rig.dialogs.QueueInput("b:");  // stored as typed
  rig.dialogs.QueueInput("b:");
  std::vector<String> dirs_seen;
  rig.seg.OnSegBefore = [&](TSegMode, const String&, uint16_t) { dirs_seen.push_back(rig.seg.SegDir()); };
  rig.seg.Expand();
  const auto& shown = rig.dialogs.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, "input");
  EXPECT_EQ(shown[0].caption, "Mount Segment #1");
  EXPECT_EQ(shown[0].text, "Directory Path:");
  EXPECT_EQ(shown[1].caption, "Mount Segment #1");
  EXPECT_EQ(shown[2].caption, "Mount Segment #2");
  EXPECT_EQ(dirs_seen, (std::vector<String>{"b:", "b:"}));
  EXPECT_EQ(rig.seg.SegDir(), "b:");
}

// No input is queued, which counts as Cancel. The segments are in place, so the error can come
// from the prompt alone, and it comes before OnSegBefore.
TEST_F(SegPrompts, CancelledMountPromptAbortsBeforeAnyEvent) {
  rig.seg.SegPopUp = true;
  rig.PutSegments(segments);
  EXPECT_THROW(rig.seg.Expand(), ESegError);
  EXPECT_TRUE(rig.events.empty());
}

// Records cursor and repaint calls in order. The token 5 must come back in RestoreCursor().
// Message pumping is counted apart, since its calls would otherwise mix into that sequence.
struct Owner : TSegOwner {
  std::vector<String> calls;
  void Repaint() override { calls.push_back("repaint"); }
  int ShowArrowCursor() override {
    calls.push_back("arrow");
    return 5;
  }
  void RestoreCursor(int token) override { calls.push_back("restore " + std::to_string(token)); }
  void ProcessMessages() override { ++pumped; }
  int pumped = 0;
};

// Builds its own component because the one in the rig has no owner. SegPopUp keeps its default of
// true here, so each of the two segments asks for a directory.
TEST_F(SegPrompts, OwnerIsRepaintedAfterEachPromptAndPumpedWhileReading) {
  Owner owner;
  TSegCompEZ seg(rig.files, rig.dialogs, &owner);
  seg.SetSegBaseName("disk");
  seg.SetSegTmpDir(kTmpDir);
  rig.PutSegments(segments);
  rig.dialogs.QueueInput("C:\\SET");
  rig.dialogs.QueueInput("C:\\SET");
  seg.Expand();
  EXPECT_EQ(owner.calls, (std::vector<String>{"arrow", "restore 5", "repaint", "arrow", "restore 5", "repaint"}));
  EXPECT_GT(owner.pumped, 10);
}

}  // namespace
}  // namespace trevosa::test
