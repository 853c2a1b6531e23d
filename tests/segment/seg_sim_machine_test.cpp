// A set on floppy disks in drive A: of a simulated machine, one disk at a time.
#include <gtest/gtest.h>

#include <filesystem>

#include "segment/segment_fixture.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

class SegOnSimMachine : public testing::Test {
 protected:
  SegOnSimMachine() {
    std::filesystem::create_directories(tm.machine().dir() / "a");
    std::filesystem::create_directories(tm.machine().dir() / "d");
    segments = author::CutBySegmentSize(author::BuildLogicalStream(SampleArchives()), 400);
    seg.SegPopUp = false;
    seg.SetSegBaseName("disk");
    seg.SetSegTmpDir("C:\\WINDOWS\\Temp");
  }
  // Takes out the disk in the drive and puts in disk number n.
  void InsertDisk(size_t n) {
    for (const auto& found : tm.files().FindFiles("A:\\disk.*")) tm.files().DeleteFile("A:\\" + found.name);
    tm.files().WriteWholeFile("A:\\" + seg::SegmentFileName("disk", "", static_cast<unsigned>(n)), segments[n - 1]);
  }

  TempMachine tm;
  std::vector<String> segments;
  TSegCompEZ seg{tm.files(), tm.machine().dialogs()};
};

TEST_F(SegOnSimMachine, ExpandsDiskAfterDisk) {
  ASSERT_GE(segments.size(), 3u);
  seg.OnSegBefore = [&](TSegMode, const String&, uint16_t n) { InsertDisk(n); };
  seg.Expand();
  EXPECT_EQ(tm.files().ReadWholeFile("C:\\myapp\\readme.txt"), "Read me first.\r\n");
  EXPECT_EQ(tm.files().ReadWholeFile("C:\\other\\z.txt"), "zed");
  EXPECT_EQ(tm.files().ReadWholeFile("D:\\b.bin"), "bee");
  EXPECT_FALSE(tm.files().FileExists("C:\\WINDOWS\\Temp\\disk.$A$"));
  EXPECT_TRUE(tm.machine().dialogs().shown().empty());
}

TEST_F(SegOnSimMachine, WrongDiskInTheDriveAsksAgain) {
  // Disk 1 stays in the drive until the user has seen the box once.
  seg.OnSegBefore = [&](TSegMode, const String&, uint16_t n) {
    if (n == 1 || !tm.machine().dialogs().shown().empty()) InsertDisk(n);
    else tm.files().WriteWholeFile("A:\\disk.002", segments[0]);
  };
  seg.Expand();
  const auto& shown = tm.machine().dialogs().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Incorrect segmented mounted!\n\rCorrect and then press OK, or Cancel to abort");
  EXPECT_EQ(tm.files().ReadWholeFile("C:\\other\\z.txt"), "zed");
}

TEST_F(SegOnSimMachine, SegmentInUseFailsWithoutABox) {
  InsertDisk(1);
  tm.machine().SetInUse("A:\\disk.001", true);
  try {
    seg.Expand();
    FAIL() << "no error";
  } catch (const ESegError& e) {
    EXPECT_STREQ(e.what(), "(TSegCompress) Stream open failed");
  }
  EXPECT_TRUE(tm.machine().dialogs().shown().empty());
}

}  // namespace
}  // namespace trevosa::test
