// Expanding whole sets: what lands where, the lists, the events.
#include <gtest/gtest.h>

#include "segment/segment_fixture.h"

namespace trevosa::test {
namespace {

using Files = std::map<String, String>;

// The values repeat after 256 steps, so 300 bytes include every byte value, NUL among them; i = 37
// gives 259 & 0xFF = 3. SampleArchives() uses the same formula, and both must change together.
String Binary300() {
  String binary;
  for (int i = 0; i < 300; ++i) binary += static_cast<char>((i * 7) & 0xFF);
  return binary;
}

// Keys are upper case to match what ExpandAndCollect() returns. extra.txt is in the first archive
// but not in its list, so it has no entry here.
const Files& SampleResult() {
  static const Files result = {
      {"C:\\MYAPP\\README.TXT", "Read me first.\r\n"},
      {"C:\\MYAPP\\BIN\\TOOL.DAT", Binary300()},
      {"D:\\A.BIN", String("\0\1\2\3", 4)},
      {"D:\\B.BIN", "bee"},
      {"C:\\OTHER\\Z.TXT", "zed"},
  };
  return result;
}

// Written in the format of ArcListSummary(). The third template says x.* while the file is z.txt:
// the names come from the list, and the template supplies the directory.
const std::vector<String> kSampleArcList = {
    "0 [c:\\myapp\\*.*] [c:\\myapp\\] 0: c:\\myapp\\readme.txt c:\\myapp\\bin\\tool.dat",
    "1 [d:data] [d:] 7: d:\\a.bin d:\\b.bin",
    "2 [c:\\other\\x.*] [c:\\other\\] 0: c:\\other\\z.txt",
};

// Whole maps are compared, so a file too many fails as well as a missing one.
TEST(SegExpand, PlacesListedFilesUnderTheirTemplateDirectories) {
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 100000));
  EXPECT_EQ(rig.ExpandAndCollect(), SampleResult());  // temp archive and list files are gone
  EXPECT_EQ(rig.ArcListSummary(), kSampleArcList);
  ASSERT_EQ(rig.seg.SegSource().Count(), 3);
  EXPECT_EQ(rig.seg.SegSource().Get(1), "d:data");
  EXPECT_EQ(rig.seg.TargetPath(), "");
  EXPECT_EQ(rig.seg.Mode(), smExpand);
  EXPECT_TRUE(rig.dialogs.shown().empty());
}

// Inside the handler the entries are still names as listed; after a run they are full written
// paths, as in kSampleArcList. The two-space record of the second list gives the empty entry,
// which no longer shows in that summary.
TEST(SegExpand, ListRecordsKeepEmptyLinesBeforeExpansion) {
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 100000));
  std::vector<String> lists;
  rig.seg.OnSegBeforeExpand = [&](TSegArcList& arcs) {
    for (int i = 0; i < arcs.Count(); ++i) {
      String line;
      for (const auto& entry : arcs[i].FileList) line += "[" + entry.text + "]";
      lists.push_back(line);
    }
  };
  rig.seg.Expand();
  EXPECT_EQ(lists, (std::vector<String>{"[README.TXT][bin\\Tool.dat]", "[a.bin][b.bin][]", "[z.txt]"}));
}

TEST(SegExpand, ArchiveWithoutListIsReadButWritesNothing) {
  auto archives = SampleArchives();
  archives[0].list_archive.clear();
  SegRig rig;
  rig.PutSegments({author::CutBySegmentSize(author::BuildLogicalStream(archives), 100000)});
  Files result = rig.ExpandAndCollect();
  EXPECT_EQ(result.count("C:\\MYAPP\\README.TXT"), 0u);
  // A later archive that still expands shows that the reader moved past the first archive's data
  // and stayed in step with the stream.
  EXPECT_EQ(result.count("C:\\OTHER\\Z.TXT"), 1u);
  EXPECT_EQ(rig.seg.ArcList[0].FileList.Count(), 0);
}

// Segments of 100 bytes make the archive data run across cuts. After Delete(1) the remaining
// archives still report sequences 0 and 2, so the sequence number is not the position in the list.
TEST(SegExpand, RemovedEntryIsSkippedAndItsDataDiscarded) {
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 100));
  rig.seg.OnSegBeforeExpand = [](TSegArcList& arcs) { arcs.Delete(1); };
  std::vector<String> after;
  rig.seg.OnSegAfterArchive = [&](const TSegArcHeader& h, const String& tmpl) {
    after.push_back(std::to_string(h.Sequence) + " " + std::to_string(h.Size) + " " + tmpl);
  };
  Files result = rig.ExpandAndCollect();
  EXPECT_EQ(result.count("D:\\A.BIN"), 0u);
  EXPECT_EQ(result.count("C:\\OTHER\\Z.TXT"), 1u);
  auto archives = SampleArchives();
  EXPECT_EQ(after, (std::vector<String>{"0 " + std::to_string(archives[0].data.size()) + " c:\\myapp\\*.*",
                                        "2 " + std::to_string(archives[2].data.size()) + " c:\\other\\x.*"}));
}

// The copy works in pieces of 8192 bytes whatever the segment size: 8192 of 20000 is 40 percent,
// 16384 is 81, and the short last piece gives 100. EInvalidHeader comes after the copy, when the x
// bytes are opened as an archive.
TEST(SegExpand, ProgressIsReportedPerPieceOfArchiveData) {
  author::SegmentArchive big;
  big.template_text = "c:\\big\\";
  big.record_length = 8;
  big.list_archive = ListArchive("big.bin ");
  big.data = String(20000, 'x');  // not an archive: only the copy is watched here
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream({big}), 5000));
  std::vector<int> progress;
  rig.seg.OnSegShowProgress = [&](int p) { progress.push_back(p); };
  EXPECT_THROW(rig.seg.Expand(), EInvalidHeader);
  EXPECT_EQ(progress, (std::vector<int>{40, 81, 100}));
}

// At this size bytes done times 100 reaches 3,000,000,000, more than a signed 32-bit integer
// holds. The last piece is a partial one: 30000000 / 8192 rounds up to 3663 calls.
TEST(SegExpand, ProgressOfALargeArchiveStaysWithinAHundred) {
  author::SegmentArchive big;
  big.template_text = "c:\\big\\";
  big.record_length = 8;
  big.list_archive = ListArchive("big.bin ");
  big.data = String(30000000, 'x');
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream({big}), author::kDefaultSegSize));
  int calls = 0, last = -1;
  bool in_order = true;
  rig.seg.OnSegShowProgress = [&](int p) {
    in_order = in_order && p >= last && p <= 100;
    last = p;
    ++calls;
  };
  EXPECT_THROW(rig.seg.Expand(), EInvalidHeader);
  EXPECT_TRUE(in_order);
  EXPECT_EQ(last, 100);
  EXPECT_EQ(calls, (30000000 + 8191) / 8192);
}

// The three sizes and the remainder make four segments, the second without payload, and even that
// one gets both events. The "after" event belongs to moving on to a next segment, so disk.004 has
// none.
TEST(SegExpand, SegmentEventsFireOncePerSegmentAndNeverAfterTheLast) {
  SegRig rig;
  String logical = author::BuildLogicalStream(SampleArchives());
  rig.PutSegments(author::CutAtPayloadSizes(logical, {100, 0, 300}));
  rig.ExpandAndCollect();
  EXPECT_EQ(rig.events, (std::vector<String>{"before disk.001 1", "after disk.001 1", "before disk.002 2",
                                             "after disk.002 2", "before disk.003 3", "after disk.003 3",
                                             "before disk.004 4"}));
}

// The name files.lst must not turn up here, although each list is an archive that is unpacked too.
TEST(SegExpand, UserHandlersDoNotSeeListArchives) {
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 100000));
  std::vector<String> checked;
  rig.seg.OnCheckFile = [&](String& path, TCProcessMode) { checked.push_back(path); };
  rig.seg.Expand();
  EXPECT_EQ(checked, (std::vector<String>{"c:\\myapp\\readme.txt", "c:\\myapp\\bin\\tool.dat", "d:\\a.bin",
                                          "d:\\b.bin", "c:\\other\\z.txt"}));
}

TEST(SegExpand, CheckFileHandlerCanRerootEveryFile) {
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 100000));
  // substr(2) drops the drive and its colon, so d:\a.bin becomes C:\WORK\a.bin.
  rig.seg.OnCheckFile = [](String& path, TCProcessMode) { path = "C:\\WORK" + path.substr(2); };
  Files result = rig.ExpandAndCollect();
  EXPECT_EQ(result.count("C:\\WORK\\MYAPP\\README.TXT"), 1u);
  EXPECT_EQ(result.count("C:\\WORK\\A.BIN"), 1u);
}

TEST(SegExpand, SecondRunStartsAgainAtSegmentOne) {
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 200));
  rig.seg.Expand();
  // Clearing here makes front() the first event of the second run. The list comparison below would
  // show doubled entries if ArcList kept those of the first run.
  rig.events.clear();
  EXPECT_EQ(rig.ExpandAndCollect(), SampleResult());
  EXPECT_EQ(rig.events.front(), "before disk.001 1");
  EXPECT_EQ(rig.ArcListSummary(), kSampleArcList);
}

// With an extension set, every segment has the name disk.seg, so just one can be present at a
// time. This handler replaces the recording one from SegRig. Segment numbers start at 1, hence n -
// 1.
TEST(SegExpand, SameNameOnEveryDiskWithExtension) {
  SegRig rig;
  rig.seg.SetSegExt("seg");
  auto segments = author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 400);
  ASSERT_GE(segments.size(), 2u);
  // One disk at a time: the handler puts the next disk in place when it is asked for.
  rig.seg.OnSegBefore = [&](TSegMode, const String& name, uint16_t n) {
    EXPECT_EQ(name, "disk.seg");
    rig.files.PutFile(kSetDir + "\\disk.seg", segments[n - 1]);
  };
  EXPECT_EQ(rig.ExpandAndCollect(), SampleResult());
}

}  // namespace
}  // namespace trevosa::test
