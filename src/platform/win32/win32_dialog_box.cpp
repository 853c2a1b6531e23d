/*
 * Builds a dialog template in memory and runs it modally, so no dialog resource is needed.
 * ShowDialogBox lays out the controls through TemplateBuilder and hands a DialogState to
 * DialogProc as the init parameter. On a button press or Esc the procedure copies the edit text
 * into that state and ends the dialog with the control id, which ShowDialogBox turns back into the
 * caller's result.
 */
#include "platform/win32/win32_dialog_box.h"

#include <cstring>

#include "platform/win32/windows_api.h"

namespace trevosa {

namespace {

constexpr int kEditId = 100;
// Button i gets control id 200 + i, so a press can be turned back into an index: 201 is
// buttons[1].
constexpr int kFirstButtonId = 200;

// A DLGTEMPLATE and its items, laid out as the dialog manager reads them (WORD aligned,
// items DWORD aligned, strings as UTF-16).
class TemplateBuilder {
 public:
  void Word(WORD w) { bytes_.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const String& s) {
    // The length -1 makes the count include the ending null. If the conversion fails, a single
    // null is written, which the dialog manager reads as an empty string.
    int n = ::MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, wide.data(), n);
    for (wchar_t c : wide) Word(static_cast<WORD>(c));
  }
  void AlignDword() {
    if (bytes_.size() % 2) Word(0);
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD class_atom, const String& text) {
    AlignDword();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
    Word(id);
    // 0xFFFF announces a predefined window class given by number: 0x0080 is a button, 0x0081 an
    // edit field, 0x0082 a static label.
    Word(0xFFFF);
    Word(class_atom);
    Text(text);
    Word(0);
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  // The elements are 16-bit words, so an odd count means the next item would miss its DWORD
  // boundary.
  std::vector<WORD> bytes_;
};

struct DialogState {
  const std::optional<String>* edit;
  String text;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<DialogState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      // The pointer read at the top is still null at this message, so it is taken from the init
      // parameter.
      state = reinterpret_cast<DialogState*>(lparam);
      if (*state->edit) ::SetDlgItemTextA(dialog, kEditId, (*state->edit)->c_str());
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == IDCANCEL || id >= kFirstButtonId) {
        char buffer[1024] = {};
        // Read before EndDialog, while the control still exists, and on Esc as well. The buffer
        // limits the text to 1023 characters.
        if (*state->edit) ::GetDlgItemTextA(dialog, kEditId, buffer, sizeof buffer);
        state->text = buffer;
        ::EndDialog(dialog, id);
        return TRUE;
      }
      if (id == IDOK) {  // Enter presses the first button
        ::SendMessageA(dialog, WM_COMMAND, kFirstButtonId, 0);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

DialogResult ShowDialogBox(const String& caption, const String& prompt, const std::optional<String>& edit,
                           const std::vector<DialogButton>& buttons, int cancel_result) {
  const short width = 220, margin = 7, button_w = 50, button_h = 14;
  const short prompt_h = 24, edit_h = edit ? 16 : 0;
  // With an edit field this is 7 + 24 + 16 + 4 = 51 and the height 72; without one, 35 and 56.
  const short button_y = static_cast<short>(margin + prompt_h + edit_h + 4);
  const short height = static_cast<short>(button_y + button_h + margin);
  TemplateBuilder t;
  t.Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.Dword(0);
  // The count must match the Item calls below. The two extra items are the prompt and the edit
  // field, or an empty label standing in for it.
  t.Word(static_cast<WORD>(2 + buttons.size()));
  for (short v : {short{0}, short{0}, width, height}) t.Word(static_cast<WORD>(v));
  t.Word(0);  // no menu
  t.Word(0);  // default class
  t.Text(caption);
  t.Word(8);
  t.Text("MS Shell Dlg");
  t.Item(SS_LEFT, margin, margin, static_cast<short>(width - 2 * margin), prompt_h, 0xFFFF, 0x0082, prompt);
  if (edit)
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, margin, static_cast<short>(margin + prompt_h),
           static_cast<short>(width - 2 * margin), 12, kEditId, 0x0081, "");
  else
    t.Item(SS_LEFT, 0, 0, 0, 0, kEditId, 0x0082, "");
  // Aligns the row to the right margin: two buttons start at 109 and 163, and the last ends at
  // 213, which is 220 - 7.
  short x = static_cast<short>(width - margin - static_cast<short>(buttons.size()) * (button_w + 4) + 4);
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD style = (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
    t.Item(style, x, button_y, button_w, button_h, static_cast<WORD>(kFirstButtonId + i), 0x0080, buttons[i].caption);
    x = static_cast<short>(x + button_w + 4);
  }
  DialogState state{&edit, String()};
  INT_PTR id = ::DialogBoxIndirectParamA(::GetModuleHandleA(nullptr), t.Get(), ::GetActiveWindow(), DialogProc,
                                         reinterpret_cast<LPARAM>(&state));
  int result = cancel_result;
  // IDCANCEL and the failure value of the dialog call lie outside this range and leave
  // cancel_result in place.
  if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<INT_PTR>(buttons.size()))
    result = buttons[static_cast<size_t>(id - kFirstButtonId)].result;
  return {result, state.text};
}

}  // namespace trevosa
