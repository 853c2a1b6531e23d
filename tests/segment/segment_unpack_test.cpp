// Unpacking a set into a folder, as "trevosa unpack" does it.
#include <gtest/gtest.h>

#include "author/segment_unpack.h"
#include "segment/segment_fixture.h"

namespace trevosa::test {
namespace {

// Each test starts with a set of 300-byte segments already in C:\SET on an in-memory file system,
// changes what it needs on host, and then calls Unpack, which reads whatever host holds at that
// moment.
class SegmentUnpack : public testing::Test {
 protected:
  SegmentUnpack() {
    for (const char* dir : {"C:\\SET", "C:\\OUT", "C:\\WORK"}) host.CreateDirectory(dir);
    auto archives = SampleArchives();
    archives[2].template_text = "readme";  // no directory: the files go to the top of the folder
    segments = author::CutBySegmentSize(author::BuildLogicalStream(archives), 300);
    author::WriteSegmentFiles(host, "C:\\SET", "disk", segments);
  }
  author::UnpackReport Unpack() { return author::UnpackSegmentSet(host, {"C:\\SET", "C:\\OUT", "C:\\WORK"}); }

  MemoryFileSystem host;
  std::vector<String> segments;
};

TEST_F(SegmentUnpack, PutsEachFileUnderItsTemplateDirectoryWithoutTheDrive) {
  auto report = Unpack();
  ASSERT_TRUE(report.ok) << (report.errors.empty() ? "" : report.errors.back());
  std::vector<String> files = host.FileNames();
  // FileNames lists the whole host, so the set itself is taken out first. What remains must be the
  // unpacked files alone: one left behind in C:\WORK would fail the comparison too.
  std::erase_if(files, [](const String& f) { return StartsWith(f, "C:\\SET\\"); });
  EXPECT_EQ(files, (std::vector<String>{"C:\\OUT\\A.BIN", "C:\\OUT\\B.BIN", "C:\\OUT\\MYAPP\\BIN\\TOOL.DAT",
                                        "C:\\OUT\\MYAPP\\README.TXT", "C:\\OUT\\Z.TXT"}));
  EXPECT_EQ(host.Contents("C:\\OUT\\Z.TXT"), "zed");
  ASSERT_EQ(report.archives.size(), 3u);
  EXPECT_EQ(report.archives[0].template_text, "c:\\myapp\\*.*");
  EXPECT_EQ(report.archives[0].files, 2);
  EXPECT_EQ(report.segments, static_cast<int>(segments.size()));
}

TEST_F(SegmentUnpack, MissingSegmentGivesTheBoxTextThenTheAbort) {
  // Relies on the sample set being long enough, at 300 bytes a segment, to have a second one.
  host.DeleteFile("C:\\SET\\disk.002");
  auto report = Unpack();
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.errors,
            (std::vector<String>{"Unable to locate \"disk.002\" on this segment!\n\rCorrect and then press OK, or "
                                 "Cancel to abort",
                                 "(TSegCompress) Operation aborted by user"}));
}

TEST_F(SegmentUnpack, OtherErrorsGiveTheirOwnMessage) {
  // The segment header takes 8 bytes and the archive header's id the next 4, so substr(12) resumes
  // right after the id, and the id is all that differs from the good segment.
  host.PutFile("C:\\SET\\disk.001", author::SegIdHeaderBytes(1) + "SHdX" + segments[0].substr(12));
  auto report = Unpack();
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.errors, std::vector<String>{"(TSegCompress) Invalid Segment Header ID"});
}

TEST_F(SegmentUnpack, TemplatesCannotReachOutsideTheFolder) {
  auto archives = SampleArchives();
  archives[0].template_text = "c:\\..\\..\\escape\\*.*";
  // Writes over the set the constructor made, under the same names, so the changed template is
  // what Unpack meets.
  author::WriteSegmentFiles(host, "C:\\SET", "disk", author::CutBySegmentSize(author::BuildLogicalStream(archives), 300));
  auto report = Unpack();
  EXPECT_FALSE(report.ok);
  for (const String& file : host.FileNames())
    EXPECT_TRUE(StartsWith(file, "C:\\SET\\") || StartsWith(file, "C:\\OUT\\")) << file;
}

}  // namespace
}  // namespace trevosa::test
