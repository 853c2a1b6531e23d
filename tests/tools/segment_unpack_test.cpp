// Unpacking a set into a folder, as "trevosa unpack" does it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "author/segment_writer.h"
#include "segment/segment_fixture.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"
#include "tools/segment_unpack.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;

// Each test starts with a fresh temporary folder holding set, out and work, and with a sample set
// already written to set. Tests then damage or replace that set before they call Unpack.
class SegmentUnpack : public testing::Test {
 protected:
  SegmentUnpack() {
    for (const char* dir : {"set", "out", "work"}) fs::create_directories(host_.path() / dir);
    auto archives = SampleArchives();
    archives[2].template_text = "readme";  // no directory: the files go to the top of the folder
    WriteSet(archives);
  }
  // Cuts the archives' stream into segments by a size of 300 and writes them as numbered files. It
  // replaces segments, which tests read afterwards, and overwrites files of the same name, but
  // files under other names stay in the folder.
  void WriteSet(const std::vector<author::SegmentArchive>& archives, const String& base = "disk") {
    segments = author::CutBySegmentSize(author::BuildLogicalStream(archives), 300);
    for (size_t i = 0; i < segments.size(); ++i) {
      // The number is padded to three digits: i = 8 gives ".009" and i = 9 gives ".010". This
      // holds up to 99 segments.
      String name = base + "." + (i < 9 ? "00" : "0") + std::to_string(i + 1);
      std::ofstream(host_.path() / "set" / name, std::ios::binary) << segments[i];
    }
  }
  fs::path At(const char* dir) { return host_.path() / dir; }
  tool::UnpackReport Unpack() { return tool::UnpackSegmentSet({At("set"), At("out"), At("work")}); }
  // Every file below the output folder, by its path there.
  std::vector<String> OutFiles() {
    std::vector<String> files;
    for (const auto& e : fs::recursive_directory_iterator(At("out")))
      if (e.is_regular_file()) files.push_back(e.path().lexically_relative(At("out")).generic_string());
    // The directory iterator promises no order, so the paths are sorted before a test compares
    // them with a fixed list.
    std::sort(files.begin(), files.end());
    return files;
  }

  TempDir host_;
  std::vector<String> segments;
};

TEST_F(SegmentUnpack, PutsEachFileUnderItsTemplateDirectoryWithoutTheDrive) {
  auto report = Unpack();
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(OutFiles(), (std::vector<String>{"a.bin", "b.bin", "myapp/bin/tool.dat", "myapp/readme.txt", "z.txt"}));
  EXPECT_EQ(ReadHostBytes(At("out") / "z.txt"), "zed");
  ASSERT_EQ(report.archives.size(), 3u);
  EXPECT_EQ(report.archives[0].template_text, "c:\\myapp\\*.*");
  EXPECT_EQ(report.archives[0].files, 2);
  EXPECT_EQ(report.segments, static_cast<int>(segments.size()));
}

// Segment files copied from a floppy or a CD often come in capitals.
TEST_F(SegmentUnpack, FindsSegmentFilesInAnyLetterCase) {
  // The constructor's lower-case files must go first; on a host that tells letter case apart they
  // would stay beside the capitals and the test would pass on them.
  fs::remove_all(At("set"));
  fs::create_directories(At("set"));
  auto archives = SampleArchives();
  archives[2].template_text = "readme";
  WriteSet(archives, "DISK");
  auto report = Unpack();
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(OutFiles().size(), 5u);
}

TEST_F(SegmentUnpack, AMissingSegmentIsNamedOnOneLine) {
  fs::remove(At("set") / "disk.002");
  auto report = Unpack();
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.error, "disk.002 is missing from " + At("set").string());
}

TEST_F(SegmentUnpack, OtherErrorsGiveTheirOwnMessageAndTheSegment) {
  // Only the four bytes before offset 12 become "SHdX"; the rest of the first segment is kept. The
  // temporary stream closes at the end of the statement, so the file is complete before Unpack
  // reads it.
  std::ofstream(At("set") / "disk.001", std::ios::binary | std::ios::trunc)
      << author::SegIdHeaderBytes(1) + "SHdX" + segments[0].substr(12);
  auto report = Unpack();
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.error, "disk.001: Invalid Segment Header ID");
}

TEST_F(SegmentUnpack, TemplatesCannotReachOutsideTheFolder) {
  auto archives = SampleArchives();
  archives[0].template_text = "c:\\..\\..\\escape\\*.*";
  WriteSet(archives);
  auto report = Unpack();
  EXPECT_FALSE(report.ok);
  // Files could be written before the error is reported, so the folder is walked as well: each
  // path found below it must begin with set, out or work.
  for (const auto& e : fs::recursive_directory_iterator(host_.path())) {
    const String relative = e.path().lexically_relative(host_.path()).generic_string();
    EXPECT_TRUE(StartsWith(relative, "set") || StartsWith(relative, "out") || StartsWith(relative, "work")) << relative;
  }
}

}  // namespace
}  // namespace trevosa::test
