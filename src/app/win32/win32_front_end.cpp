#include "app/win32/win32_front_end.h"

#include <vector>

#include "ui/win32/win32_view.h"

namespace trevosa::app {

namespace {

// Runs the loop until form is closed or the thread is told to quit.
void LoopUntilClosed(const ui::TForm& form) {
  MSG message;
  while (!form.Closed()) {
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      return;
    }
    ui::win32::DispatchWithDialogKeys(message);
  }
}

BOOL CALLBACK DisableWindow(HWND window, LPARAM list) {
  if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    ::EnableWindow(window, FALSE);
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

void Win32FrontEnd::Run(ui::TForm& main_form) {
  ui::win32::Win32View view(main_form, &services_);
  view.SetTaskBarText(title_);
  view.Show();
  if (main_form.OnShow) main_form.OnShow();
  LoopUntilClosed(main_form);
}

void Win32FrontEnd::ShowModal(ui::TForm& form) {
  HWND owner = ::GetActiveWindow();
  std::vector<HWND> disabled;
  ::EnumThreadWindows(::GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
  {
    ui::win32::Win32View view(form, &services_, owner);
    view.Show();
    if (form.OnShow) form.OnShow();
    LoopUntilClosed(form);
    // The owner takes the activation back before the modal window goes away.
    for (HWND w : disabled) ::EnableWindow(w, TRUE);
  }
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
}

}  // namespace trevosa::app
