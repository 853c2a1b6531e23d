// The message pump of the native view's forms.
#include "ui/win32/realised.h"

namespace trevosa::ui::win32 {

void DispatchWithDialogKeys(MSG& message) {
  HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  char cls[32] = {};
  if (root) ::GetClassNameA(root, cls, sizeof cls);
  if (root && String(cls) == kWindowClass) {
    auto* node = reinterpret_cast<Realised*>(::GetWindowLongPtrA(root, GWLP_USERDATA));
    // Tab follows the model's order of controls; Enter, Esc and mnemonics are the dialog manager's.
    if (node && message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        !(::GetKeyState(VK_CONTROL) & 0x8000)) {
      node->view->FocusNext(!(::GetKeyState(VK_SHIFT) & 0x8000));
      return;
    }
    if (::IsDialogMessageA(root, &message)) return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
}

void PumpPendingMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop ends on it
      return;
    }
    DispatchWithDialogKeys(message);
  }
}

}  // namespace trevosa::ui::win32
