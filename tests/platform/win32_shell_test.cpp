// Processes and shell services of the real Win32 back end.
#include <gtest/gtest.h>

#include "platform/win32/win32_services.h"
#include "setup/window_routines.h"

namespace trevosa {
namespace {

TEST(Win32Shell, RunAndWaitGivesTheExitCodeOrMinusOne) {
  Win32Machine machine;
  Shell& shell = machine.services().shell;
  // A started program gives its own exit code and one that cannot be started gives -1, so a caller
  // can tell an exit code of 0 from a failed start.
  EXPECT_EQ(RunAndWait(shell, "cmd.exe /c exit 3", SW_HIDE_), 3);
  EXPECT_EQ(RunAndWait(shell, "cmd.exe /c exit 0", SW_HIDE_), 0);
  EXPECT_EQ(RunAndWait(shell, "C:\\no\\such\\program.exe", SW_HIDE_), -1);
}

TEST(Win32Shell, IconIndexOfAnyPathIsAnIndex) {
  Win32Machine machine;
  EXPECT_GE(GetFileIconIndex(machine.services().shell, GetWindowsDir(machine.services().files) + "\\notepad.exe"), 0);
  EXPECT_GE(GetFileIconIndex(machine.services().shell, "C:\\no such file.xyz"), 0);
}

TEST(Win32Files, WindowsDirectoryHasNoTrailingBackslash) {
  Win32Machine machine;
  String w = GetWindowsDir(machine.services().files);
  // ASSERT ends the test here, so back() and w[1] are not read from a string too short to hold
  // them.
  ASSERT_GE(w.size(), 3u);
  EXPECT_NE(w.back(), '\\');
  EXPECT_EQ(w[1], ':');
}

}  // namespace
}  // namespace trevosa
