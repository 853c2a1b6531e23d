// What the simulated file system keeps of the host folders within one process: its own changes
// are seen at once, changes others make to the machine folder are seen as the cache promises,
// and the state file of attributes and in-use files stays readable at every moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host_files.h"
#include "platform/sim/file_state_log.h"
#include "platform/sim/machine_snapshot.h"
#include "platform/sim/sim_file_system.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;

class SimHostFolders : public ::testing::Test {
 protected:
  FileSystem& files() { return m_.files(); }
  sim::SimMachine& machine() { return m_.machine(); }
  fs::path Host(const char* relative) { return machine().dir() / relative; }

  TempMachine m_;
};

TEST_F(SimHostFolders, OwnChangesAreSeenAtOnceInAnyLetterCase) {
  ASSERT_FALSE(files().GetAttributes("C:\\Deep\\A\\b.txt"));  // the folders are read while missing
  ASSERT_TRUE(files().CreateDirectory("C:\\Deep"));
  ASSERT_TRUE(files().CreateDirectory("c:\\deep\\A"));
  files().WriteWholeFile("C:\\DEEP\\a\\b.txt", "bee");
  EXPECT_TRUE(fs::is_regular_file(Host("c/Deep/A/b.txt")));  // new names keep the case given
  EXPECT_TRUE(files().FileExists("c:\\deep\\a\\B.TXT"));
  const auto found = files().FindFiles("C:\\deep\\a\\B.txt");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "b.txt");
  EXPECT_EQ(found[0].size, 3);

  ASSERT_TRUE(files().MoveFile("C:\\Deep\\A", "C:\\Deep\\Moved"));
  EXPECT_FALSE(files().DirectoryExists("C:\\Deep\\A"));
  EXPECT_EQ(files().ReadWholeFile("C:\\deep\\moved\\b.txt"), "bee");
  ASSERT_TRUE(files().DeleteFile("C:\\Deep\\Moved\\B.TXT"));
  EXPECT_FALSE(files().GetAttributes("C:\\Deep\\Moved\\b.txt"));
  EXPECT_TRUE(files().FindFiles("C:\\Deep\\Moved\\b.txt").empty());
  ASSERT_TRUE(files().RemoveDirectory("C:\\Deep\\Moved"));
  EXPECT_FALSE(files().DirectoryExists("c:\\deep\\moved"));
  EXPECT_FALSE(fs::exists(Host("c/Deep/Moved")));
}

// A folder already read, then changed on the host by someone else within the same run.
TEST_F(SimHostFolders, NamesOthersAddAreFoundAsGiven) {
  ASSERT_FALSE(files().FileExists("C:\\Later\\new.txt"));
  fs::create_directories(Host("c/Later"));
  std::ofstream(Host("c/Later/new.txt")) << "n";
  EXPECT_TRUE(files().FileExists("C:\\Later\\new.txt"));
  EXPECT_EQ(files().ReadWholeFile("C:\\Later\\new.txt"), "n");
}

TEST_F(SimHostFolders, WhatIsChangedThroughAHostPathIsSeen) {
  ASSERT_TRUE(files().CreateDirectory("C:\\Box"));
  files().WriteWholeFile("C:\\Box\\old.txt", "o");
  ASSERT_TRUE(files().FileExists("C:\\Box\\old.txt"));
  const fs::path box = machine().HostPath("C:\\Box");
  fs::remove(box / "old.txt");
  std::ofstream(box / "OTHER.TXT") << "x";
  EXPECT_FALSE(files().FileExists("C:\\Box\\old.txt"));
  EXPECT_TRUE(files().FileExists("C:\\Box\\other.txt"));
}

// Removed behind its back: the host's refusal tells, and the name can be made again.
TEST_F(SimHostFolders, AFileOthersRemovedIsNotFound) {
  files().WriteWholeFile("C:\\gone.txt", "g");
  ASSERT_TRUE(files().FileExists("C:\\gone.txt"));
  fs::remove(Host("c/gone.txt"));
  EXPECT_THROW(files().OpenFile("C:\\gone.txt", FileAccess::Read, FileShare::DenyWrite), EFOpenError);
  EXPECT_FALSE(files().FileExists("C:\\gone.txt"));
  files().WriteWholeFile("C:\\GONE.txt", "again");
  EXPECT_EQ(files().ReadWholeFile("C:\\gone.txt"), "again");
}

TEST(SimStateFile, IsALogUntilTheFileSystemGoesAway) {
  TempDir dir;
  sim::SimMachine::Init(dir.path() / "m");
  const fs::path state = dir.path() / "m" / "attributes.txt";
  {
    sim::SimMachine m(dir.path() / "m");
    FileSystem& f = m.services().files;
    for (const char* name : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}) {
      f.WriteWholeFile(name, "x");
      f.SetAttributes(name, faReadOnly);
    }
    f.SetAttributes("C:\\b.txt", faArchive);
    f.SetAttributes("C:\\c.txt", faNormal);
    f.DeleteFile("C:\\c.txt");
    m.SetInUse("C:\\a.txt", true);
    // Read while the machine is open, as a snapshot does: the last line about a key wins.
    sim::FileStates now;
    sim::ReplayFileStateLog(ReadHostFile(state).value_or(""), now);
    EXPECT_EQ(now.attributes, (std::map<String, uint32_t>{{"C:\\A.TXT", faReadOnly}}));
    EXPECT_EQ(now.in_use, (std::set<String>{"C:\\A.TXT"}));
    EXPECT_EQ(sim::MachineSnapshot::Take(dir.path() / "m").At("attributes C:\\A.TXT"), "  00000001\n");
  }
  EXPECT_EQ(ReadHostFile(state), "A 00000001 C:\\A.TXT\nU C:\\A.TXT\n");
  sim::SimMachine again(dir.path() / "m");
  EXPECT_EQ(*again.services().files.GetAttributes("C:\\a.txt"), uint32_t{faReadOnly});
  EXPECT_EQ(*again.services().files.GetAttributes("C:\\b.txt"), uint32_t{faArchive});
}

TEST(FileStateLog, LinesApplyInOrderAndOddLinesArePassedOver) {
  struct Case {
    const char* text;
    size_t applied;
    std::map<String, uint32_t> attributes;
    std::set<String> in_use;
  };
  const Case cases[] = {
      {"", 0, {}, {}},
      {"A 00000001 C:\\X\r\nU C:\\Y\n", 2, {{"C:\\X", 1}}, {"C:\\Y"}},
      {"A 00000001 C:\\X\n-A C:\\X\nA 00000006 C:\\X\n", 3, {{"C:\\X", 6}}, {}},
      {"U C:\\Y\n-U C:\\Y\n-U C:\\Z\n", 3, {}, {}},
      {"A 0000001 C:\\X\nA 0000000G C:\\X\nA 00000001\nB\n-A \nA 00000002 C:\\ok", 1, {{"C:\\ok", 2}}, {}},
  };
  for (const Case& c : cases) {
    sim::FileStates states;
    EXPECT_EQ(sim::ReplayFileStateLog(c.text, states), c.applied) << c.text;
    EXPECT_EQ(states.attributes, c.attributes) << c.text;
    EXPECT_EQ(states.in_use, c.in_use) << c.text;
    sim::FileStates tidy;
    sim::ReplayFileStateLog(sim::FileStateText(states), tidy);
    EXPECT_EQ(tidy, states) << c.text;
  }
}

}  // namespace
}  // namespace trevosa::test
