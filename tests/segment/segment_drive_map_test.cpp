/*
 * Checks a file system that presents folders of a host file system as drives of their own. Paths
 * are translated first and then handed to the host, so the tests look at both the translated path
 * and the files that arrive there.
 */
#include <gtest/gtest.h>

#include "author/segment_drive_map.h"
#include "segment/memory_file_system.h"

namespace trevosa::author {
namespace {

class DriveMap : public testing::Test {
 protected:
  // A lower-case drive letter and a folder with a trailing backslash are both accepted.
  DriveMap() {
    host.CreateDirectory("C:\\OUT");
    host.CreateDirectory("C:\\SET");
    map.Map('o', "C:\\OUT");
    map.Map('S', "C:\\SET\\");
  }
  test::MemoryFileSystem host;
  // Declared after host because it is built on it.
  DriveMapFileSystem map{host};
};

TEST_F(DriveMap, PathsOnMappedDrivesLandInTheirFolders) {
  EXPECT_EQ(map.HostPath("O:\\myapp\\readme.txt"), "C:\\OUT\\myapp\\readme.txt");
  EXPECT_EQ(map.HostPath("o:\\\\myapp\\.\\a\\..\\b.txt"), "C:\\OUT\\myapp\\b.txt");
  EXPECT_EQ(map.HostPath("s:\\disk.001"), "C:\\SET\\disk.001");
  EXPECT_EQ(map.HostPath("relative.txt"), "C:\\OUT\\relative.txt");  // the first drive is current
  EXPECT_EQ(map.GetCurrentDirectory(), "O:\\");
}

TEST_F(DriveMap, NothingOutsideTheMappedFolders) {
  for (const char* path : {"O:\\..\\escape.txt", "C:\\WINDOWS\\x", "\\\\server\\share\\x", ""})
    EXPECT_EQ(map.HostPath(path), std::nullopt) << path;
  // Without the refusal this path would reach C:\SET, a folder that is mapped, but as S: and not
  // through O:.
  EXPECT_THROW(map.CreateFile("O:\\..\\SET\\disk.001", FileShare::Exclusive), EFCreateError);
  EXPECT_FALSE(map.CreateDirectory("X:\\new"));
  EXPECT_EQ(map.LastError(), OsError::PathNotFound);
}

TEST_F(DriveMap, OperationsReachTheHostFiles) {
  map.CreateDirectory("O:\\sub");
  map.WriteWholeFile("O:\\sub\\a.txt", "abc");
  EXPECT_EQ(host.Contents("C:\\OUT\\sub\\a.txt"), "abc");
  EXPECT_TRUE(map.FileExists("o:\\SUB\\A.TXT"));
  EXPECT_EQ(map.FindFiles("O:\\sub\\*.*").size(), 1u);
  EXPECT_TRUE(map.DeleteFile("O:\\sub\\a.txt"));
  EXPECT_FALSE(host.FileExists("C:\\OUT\\sub\\a.txt"));
  // A path without a backslash after the colon is completed from the drive's root, and its
  // trailing backslash stays.
  EXPECT_EQ(map.GetFullPathName("o:x\\"), "O:\\x\\");
}

}  // namespace
}  // namespace trevosa::author
