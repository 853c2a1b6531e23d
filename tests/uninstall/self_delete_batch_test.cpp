// The self-delete batch: its lines, and a file no one else can have prepared.
#include <gtest/gtest.h>

#include "support/temp_machine.h"
#include "uninstall/self_delete_batch.h"

namespace trevosa::uninstall {
namespace {

// The wait loop that deletes the program, named by its full path.
std::vector<String> Wait(const String& setup) {
  return {"set tries=0", ":wait", "set /a tries+=1", "ping -n 2 127.0.0.1 >nul", "del " + setup,
          "if exist " + setup + " if %tries% lss 30 goto wait"};
}

std::vector<String> Concat(std::vector<String> a, const std::vector<String>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SelfDeleteBatch, LinesEnterTheDirectoryWaitDeleteGoUpRemoveAndDeleteThemselves) {
  struct Case {
    String dir;
    std::vector<String> lines;
  } cases[] = {
      {"C:\\PROGRA~1\\ACME\\TOOL\\",
       Concat(Concat({"Rem Goto Drive of Installed Files.", "C:", "cd\\", "cd PROGRA~1", "cd ACME", "cd TOOL"},
                     Wait("C:\\PROGRA~1\\ACME\\TOOL\\setup.exe")),
              {"cd..", "rd C:\\PROGRA~1\\ACME\\TOOL", "del \"%~f0\"", "exit"})},
      // No directory: nothing to remove but the program.
      {"D:\\", Concat(Concat({"Rem Goto Drive of Installed Files.", "D:", "cd\\"}, Wait("D:\\setup.exe")),
                      {"del \"%~f0\"", "exit"})},
      // Long names stay one word; % would be expanded, operators would run commands.
      {"C:\\My Apps\\100% & more",
       Concat(Concat({"Rem Goto Drive of Installed Files.", "C:", "cd\\", "cd \"My Apps\"", "cd \"100%% & more\""},
                     Wait("\"C:\\My Apps\\100%% & more\\setup.exe\"")),
              {"cd..", "rd \"C:\\My Apps\\100%% & more\"", "del \"%~f0\"", "exit"})},
  };
  for (const Case& c : cases) EXPECT_EQ(SelfDeleteBatchLines(c.dir), c.lines) << c.dir;
}

// Parents the install created above the installed directory are removed after it, each only
// when empty and after the batch has left it; never more than there are directories.
TEST(SelfDeleteBatch, CreatedParentsAreRemovedAfterTheDirectory) {
  const std::vector<String> tail = {"cd..", "rd C:\\PROGRA~1\\ACME\\TOOL", "cd..", "rd C:\\PROGRA~1\\ACME",
                                    "cd..", "rd C:\\PROGRA~1", "del \"%~f0\"", "exit"};
  for (size_t parents : {2u, 5u}) {
    const auto lines = SelfDeleteBatchLines("C:\\PROGRA~1\\ACME\\TOOL\\", parents);
    ASSERT_GE(lines.size(), tail.size());
    EXPECT_EQ(std::vector<String>(lines.end() - static_cast<long>(tail.size()), lines.end()), tail) << parents;
  }
}

// Where a folder has no short name, the batch names it in full: run by the machine's command
// interpreter, which reads it in the console's code page, a name with blanks, a % sign or letters
// beyond ASCII still takes away that folder and nothing beside it.
TEST(SelfDeleteBatch, AFolderNamedInFullGoesAndNothingBesideIt) {
  for (const String& name : {String("100% more"), String("Caf\xE9"), String("\xDC" "bersetzer")}) {
    SCOPED_TRACE(name);
    test::TempMachine m;
    FileSystem& files = m.files();
    const String dir = "C:\\My Apps\\" + name;
    for (const String& d : {String("C:\\My Apps"), dir, String("C:\\My Apps\\100")}) files.CreateDirectory(d);
    files.WriteWholeFile(dir + "\\setup.exe", "MZ");
    files.WriteWholeFile("C:\\My Apps\\more", "keep");
    files.WriteWholeFile("C:\\My Apps\\100\\setup.exe", "keep");
    auto batch = WriteSelfDeleteBatch(files, m.services().shell, "C:\\WINDOWS\\Temp\\",
                                      SelfDeleteBatchLines(dir + "\\", 1));
    ASSERT_TRUE(batch);
    m.services().shell.ShellExecuteOpen(*batch, SW_HIDE_);
    m.machine().RunPendingAfterExit();
    EXPECT_FALSE(files.DirectoryExists(dir));
    EXPECT_TRUE(files.FileExists("C:\\My Apps\\more"));
    EXPECT_TRUE(files.FileExists("C:\\My Apps\\100\\setup.exe"));
    EXPECT_TRUE(files.DirectoryExists("C:\\My Apps"));  // not empty: rd leaves it
    EXPECT_FALSE(files.FileExists(*batch));
  }
}

TEST(SelfDeleteBatch, NoBatchForAPathOffADrive) {
  EXPECT_TRUE(SelfDeleteBatchLines("\\\\server\\share\\app\\").empty());
  EXPECT_TRUE(SelfDeleteBatchLines("app\\").empty());
  EXPECT_TRUE(SelfDeleteBatchLines("").empty());
}

TEST(SelfDeleteBatch, WrittenToANewFileNeverIntoOneThatExists) {
  test::TempMachine m;
  FileSystem& files = m.files();
  const String temp = "C:\\WINDOWS\\Temp\\";
  files.WriteWholeFile(temp + "trevosa.bat", "format C:\r\n");
  files.WriteWholeFile(temp + "trevosa_2.bat", "planted");
  auto path = WriteSelfDeleteBatch(files, m.services().shell, temp, {"Rem one", "exit"});
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, temp + "trevosa_3.bat");
  EXPECT_EQ(files.ReadWholeFile(*path), "Rem one\r\nexit\r\n");
  EXPECT_EQ(files.ReadWholeFile(temp + "trevosa.bat"), "format C:\r\n");
  EXPECT_EQ(files.ReadWholeFile(temp + "trevosa_2.bat"), "planted");
  EXPECT_FALSE(WriteSelfDeleteBatch(files, m.services().shell, "C:\\Absent\\", {"exit"}));
}

// A batch that cannot be written whole is not left behind, and the failure stays inside.
TEST(SelfDeleteBatch, AFailedWriteLeavesNoBatch) {
  for (OsError error : {OsError::DiskFull, OsError::Other}) {
    test::TempMachine m;
    m.machine().faults().FailNth(sim::FaultKind::Write, 1, error);
    EXPECT_FALSE(WriteSelfDeleteBatch(m.files(), m.services().shell, "C:\\WINDOWS\\Temp\\", {"Rem one", "exit"}));
    EXPECT_FALSE(m.files().FileExists("C:\\WINDOWS\\Temp\\trevosa.bat"));
  }
}

}  // namespace
}  // namespace trevosa::uninstall
