// Host folders standing as drives of a simulated file system: how trevosa unpack reads a set
// from one folder and writes into another.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sim/fault_plan.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/sim_file_system.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::sim {
namespace {

namespace fs = std::filesystem;

// Maps O: to OUT and S: to SET, sibling folders in one temporary directory. The members depend on
// their order: host_ must exist before the paths built from it, and settings_ and faults_ before
// files_, which is given both.
class DriveFolders : public testing::Test {
 protected:
  DriveFolders() {
    for (const char* dir : {"OUT", "SET", "state"}) fs::create_directories(host_.path() / dir);
    std::ofstream(host_.path() / "SET" / "DISK.001") << "first";
  }
  fs::path At(const char* dir) { return host_.path() / dir; }

  test::TempDir host_;
  MachineSettings settings_{host_.path() / "state" / "machine.ini"};
  FaultPlan faults_;
  SimFileSystem files_{At("state"), settings_, faults_, {{'o', At("OUT")}, {'S', At("SET")}}};
};

TEST_F(DriveFolders, PathsOnMappedDrivesLandInTheirFolders) {
  EXPECT_EQ(files_.HostPath("O:\\myapp\\readme.txt"), At("OUT") / "myapp" / "readme.txt");
  // Doubled separators count as one, and dot segments are resolved before the host path is built:
  // myapp, then a, then back up, leaves myapp/b.txt.
  EXPECT_EQ(files_.HostPath("o:\\\\myapp\\.\\a\\..\\b.txt"), At("OUT") / "myapp" / "b.txt");
  // Names are found without regard to case, as on Windows.
  const auto segment = files_.HostPath("s:\\disk.001");
  ASSERT_TRUE(segment.has_value());
  EXPECT_TRUE(fs::equivalent(*segment, At("SET") / "DISK.001"));
  EXPECT_EQ(files_.ReadWholeFile("S:\\Disk.001"), "first");
  EXPECT_EQ(files_.HostPath("relative.txt"), At("OUT") / "relative.txt");  // the first drive is current
  EXPECT_EQ(files_.GetCurrentDirectory(), "O:\\");
}

TEST_F(DriveFolders, NothingOutsideTheMappedFolders) {
  // Three ways out of the mapping: above a drive's root, a drive letter that is not mapped, and a
  // network path.
  for (const char* path : {"O:\\..\\escape.txt", "C:\\WINDOWS\\x", "\\\\server\\share\\x"})
    EXPECT_EQ(files_.HostPath(path), std::nullopt) << path;
  // SET lies beside OUT, so joining this path to the folder of O: unchecked would reach the
  // DISK.001 that the fixture wrote.
  EXPECT_THROW(files_.CreateFile("O:\\..\\SET\\disk.001", FileShare::Exclusive), EFCreateError);
  EXPECT_FALSE(files_.CreateDirectory("X:\\new"));
  EXPECT_EQ(files_.LastError(), OsError::PathNotFound);
  // A drive's root can be neither created nor removed, though its host folder is an ordinary one.
  EXPECT_FALSE(files_.CreateDirectory("O:\\"));
  EXPECT_FALSE(files_.RemoveDirectory("S:\\"));
}

TEST_F(DriveFolders, OperationsReachTheHostFiles) {
  ASSERT_TRUE(files_.CreateDirectory("O:\\sub"));
  files_.WriteWholeFile("O:\\sub\\a.txt", "abc");
  EXPECT_EQ(test::ReadHostBytes(At("OUT") / "sub" / "a.txt"), "abc");
  EXPECT_TRUE(files_.FileExists("o:\\SUB\\A.TXT"));
  EXPECT_EQ(files_.FindFiles("O:\\sub\\*.*").size(), 3u);  // ".", ".." and a.txt
  EXPECT_TRUE(files_.DeleteFile("O:\\sub\\a.txt"));
  EXPECT_FALSE(fs::exists(At("OUT") / "sub" / "a.txt"));
  // Without a backslash after the colon the path is relative to the drive's current directory,
  // here the root. The trailing backslash is kept.
  EXPECT_EQ(files_.GetFullPathName("o:x\\"), "O:\\x\\");
  EXPECT_TRUE(files_.GetDiskFreeSpace("S:\\").has_value());
  EXPECT_FALSE(files_.GetDiskFreeSpace("C:\\").has_value());
}

}  // namespace
}  // namespace trevosa::sim
