// The simulated machine runs the batch files the program leaves to run after it ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sim/sim_services.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

class AfterExitBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    files().CreateDirectory("C:\\Program Files\\Acme");
    files().CreateDirectory("C:\\Program Files\\Acme\\Tool");
    files().WriteWholeFile("C:\\Program Files\\Acme\\Tool\\setup.exe", "MZ");
  }
  FileSystem& files() { return m_.files(); }
  // Writes the batch, opens it through the shell as the program does, then ends the program.
  void OpenAndExit(const String& text) {
    files().WriteWholeFile(kBatch, text);
    m_.services().shell.ShellExecuteOpen(kBatch, SW_HIDE_);
    m_.machine().RunPendingAfterExit();
  }
  bool Logged(const String& line) {
    auto events = m_.machine().Events();
    return std::find(events.begin(), events.end(), line) != events.end();
  }
  static constexpr const char* kBatch = "C:\\WINDOWS\\Temp\\trevosa.bat";
  TempMachine m_;
};

TEST_F(AfterExitBatch, RemovesTheProgramItsFolderAndItself) {
  OpenAndExit(
      "Rem Goto Drive of Installed Files.\r\nC:\r\ncd\\\r\ncd PROGRA~1\r\ncd Acme\r\ncd TOOL\r\n"
      "del setup.exe\r\ncd..\r\nrd TOOL\r\ndel \"%~f0\"\r\nexit\r\n");
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\Acme\\Tool"));
  EXPECT_TRUE(files().DirectoryExists("C:\\Program Files\\Acme"));
  EXPECT_FALSE(files().FileExists(kBatch));
  EXPECT_TRUE(Logged("batch queued C:\\WINDOWS\\Temp\\trevosa.bat"));
  EXPECT_TRUE(Logged("batch rd C:\\PROGRA~1\\Acme\\TOOL ok"));
}

TEST_F(AfterExitBatch, NothingRunsBeforeTheProgramHasEnded) {
  files().WriteWholeFile(kBatch, "del C:\\Program Files\\Acme\\Tool\\setup.exe\r\n");
  m_.services().shell.ShellExecuteOpen(kBatch, SW_HIDE_);
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Acme\\Tool\\setup.exe"));
  m_.machine().RunPendingAfterExit();
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Acme\\Tool\\setup.exe"));  // unquoted blank: two words
  EXPECT_TRUE(Logged("batch unknown del C:\\Program Files\\Acme\\Tool\\setup.exe"));
  m_.machine().RunPendingAfterExit();  // the queue is emptied by a run
  auto events = m_.machine().Events();
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const String& e) { return StartsWith(e, "batch start"); }),
            1);
}

// The wait loop: retry the delete with a pause until the file goes, at most N times.
TEST_F(AfterExitBatch, WaitLoopIsBoundedWhileTheProgramFileStaysInUse) {
  const String wait_loop =
      "C:\r\ncd \\Program Files\\Acme\\Tool\r\nset tries=0\r\n:wait\r\nset /a tries+=1\r\n"
      "ping -n 2 127.0.0.1 >nul\r\ndel setup.exe\r\nif exist setup.exe if %tries% lss 5 goto wait\r\n"
      "echo done\r\n";
  m_.machine().SetInUse("C:\\Program Files\\Acme\\Tool\\setup.exe", true);
  OpenAndExit(wait_loop);
  auto events = m_.machine().Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "batch wait"), 5);
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Acme\\Tool\\setup.exe"));
  EXPECT_TRUE(Logged("batch unknown echo done"));

  m_.machine().SetInUse("C:\\Program Files\\Acme\\Tool\\setup.exe", false);
  OpenAndExit(wait_loop);
  EXPECT_FALSE(files().FileExists("C:\\Program Files\\Acme\\Tool\\setup.exe"));
}

TEST_F(AfterExitBatch, WildcardsUnknownCommandsAndEndlessLoopsAreNotCarriedOut) {
  files().WriteWholeFile("C:\\Program Files\\Acme\\Tool\\keep.txt", "x");
  OpenAndExit("cd \\Program Files\\Acme\\Tool\r\ndel *.*\r\nformat C:\r\nrd /s /q C:\\\r\n:again\r\ngoto again\r\n");
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Acme\\Tool\\keep.txt"));
  EXPECT_TRUE(Logged("batch unknown del *.*"));
  EXPECT_TRUE(Logged("batch unknown format C:"));
  EXPECT_TRUE(Logged("batch unknown rd /s /q C:\\"));
  EXPECT_TRUE(Logged("batch stopped after 10000 lines"));
}

// A variable that doubles on each turn of a loop outgrew the memory long before the step limit;
// as on Windows, a line longer than the command processor takes is refused and the batch goes on.
TEST_F(AfterExitBatch, ALineThatGrowsTooLongIsRefusedAndTheBatchGoesOn) {
  OpenAndExit(
      "set x=ab\r\nset n=0\r\n:again\r\nset x=%x%%x%\r\nset /a n+=1\r\nif %n% lss 40 goto again\r\n"
      "del \"C:\\Program Files\\Acme\\Tool\\setup.exe\"\r\n");
  EXPECT_TRUE(Logged("batch too long set x=%x%%x%"));
  EXPECT_TRUE(Logged("batch end C:\\WINDOWS\\Temp\\trevosa.bat"));
  EXPECT_FALSE(files().FileExists("C:\\Program Files\\Acme\\Tool\\setup.exe"));
}

TEST_F(AfterExitBatch, OnlyBatchFilesAreQueued) {
  files().WriteWholeFile("C:\\WINDOWS\\Temp\\readme.txt", "del x");
  m_.services().shell.ShellExecuteOpen("C:\\WINDOWS\\Temp\\readme.txt", SW_HIDE_);
  m_.services().shell.ShellExecuteOpen("C:\\WINDOWS\\Temp\\absent.bat", SW_HIDE_);
  m_.machine().RunPendingAfterExit();
  for (const String& e : m_.machine().Events()) EXPECT_FALSE(StartsWith(e, "batch")) << e;
}

}  // namespace
}  // namespace trevosa::test
