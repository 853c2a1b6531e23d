#include "ui/win32/directory_dialog.h"

#include <shlobj.h>

namespace trevosa::ui::win32 {

namespace {

struct BrowseState {
  String initial;
  std::optional<String> typed;  // a name typed into the edit box that names no folder
};

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lparam, LPARAM data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (message == BFFM_INITIALIZED && !state->initial.empty())
    ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(state->initial.c_str()));
  if (message == BFFM_VALIDATEFAILEDA) {
    // The caller asks before it creates the directory; the dialog closes with the name.
    state->typed = reinterpret_cast<const char*>(lparam);
    return 0;
  }
  return 0;
}

}  // namespace

std::optional<String> ShellDirectoryPicker::PickDirectory(const String& initial) {
  BrowseState state{ExcludeTrailingBackslash(initial), std::nullopt};
  char display[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = owner_;
  info.pszDisplayName = display;
  info.lpszTitle = "Select the destination directory:";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_VALIDATE;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  ::CoInitialize(nullptr);
  LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
  std::optional<String> result;
  if (chosen) {
    char path[MAX_PATH] = {};
    if (::SHGetPathFromIDListA(chosen, path)) result = String(path);
    ::CoTaskMemFree(chosen);
  }
  if (state.typed && !state.typed->empty()) {
    // A typed name without a drive or a leading backslash lies in the folder selected.
    const String& typed = *state.typed;
    const bool absolute = typed.find(':') != String::npos || typed[0] == '\\';
    result = absolute || !result ? typed : IncludeTrailingBackslash(*result) + typed;
  }
  ::CoUninitialize();
  return result;
}

}  // namespace trevosa::ui::win32
