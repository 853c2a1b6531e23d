// The Win32 input box and Yes/No/All box, answered by a second thread that finds the
// dialog and presses its buttons the way a user would. Needs a display (Xvfb under Wine).
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/win32_services.h"
#include "platform/win32/windows_api.h"

namespace trevosa {
namespace {

HWND EditOf(HWND dialog) { return ::FindWindowExA(dialog, nullptr, "Edit", nullptr); }

// A dialog is found by its caption while it is still being built; it is shown only once its
// controls exist and hold their first text, and that is when a user could act on it.
HWND WaitForWindow(const char* caption) {
  for (int i = 0; i < 500; ++i) {
    HWND w = ::FindWindowA(nullptr, caption);
    if (w && ::IsWindowVisible(w)) return w;
    ::Sleep(20);
  }
  return nullptr;
}

HWND ButtonWithText(HWND dialog, const char* text) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char buffer[64] = {};
    ::GetWindowTextA(child, buffer, sizeof buffer);
    if (String(buffer) == text) return child;
  }
  return nullptr;
}

void Press(HWND dialog, const char* button) {
  HWND b = ButtonWithText(dialog, button);
  ASSERT_TRUE(b) << button;
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(b), BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

TEST(Win32Dialogs, InputBoxGivesTheTextOnOkAndNothingOnCancel) {
  Win32Dialogs dialogs;
  std::thread user([] {
    HWND d = WaitForWindow("Mount Segment #2");
    ASSERT_TRUE(d);
    ASSERT_TRUE(EditOf(d));
    char preset[64] = {};
    ::GetWindowTextA(EditOf(d), preset, sizeof preset);
    EXPECT_STREQ(preset, "A:\\");
    ::SetWindowTextA(EditOf(d), "D:\\Disks\\");
    Press(d, "OK");
  });
  auto answer = dialogs.InputBox("Mount Segment #2", "Directory Path:", "A:\\");
  user.join();
  EXPECT_EQ(answer, std::optional<String>("D:\\Disks\\"));

  std::thread canceller([] {
    HWND d = WaitForWindow("Mount Segment #3");
    ASSERT_TRUE(d);
    Press(d, "Cancel");
  });
  EXPECT_EQ(dialogs.InputBox("Mount Segment #3", "Directory Path:", "A:\\"), std::nullopt);
  canceller.join();
}

TEST(Win32Dialogs, YesNoAllBoxGivesTheButtonPressed) {
  Win32Dialogs dialogs;
  std::thread user([] {
    HWND d = WaitForWindow("Replace file");
    ASSERT_TRUE(d);
    Press(d, "&All");
  });
  EXPECT_EQ(dialogs.MessageBox("Replace readme.txt?", "Replace file", MsgButtons::YesNoAll), MsgResult::All);
  user.join();
}

}  // namespace
}  // namespace trevosa
