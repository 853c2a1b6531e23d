#include "ui/win32/directory_dialog.h"

#include <shlobj.h>

namespace trevosa::ui::win32 {

namespace {

struct BrowseState {
  String initial;
  std::optional<String> typed;  // a name typed into the edit box that names no folder
};

// The directory itself when it exists, else its nearest existing parent.
String ExistingLevel(String dir) {
  while (!dir.empty() && ::GetFileAttributesA(dir.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const size_t cut = dir.find_last_of('\\');
    dir = cut == String::npos ? String() : dir.substr(0, cut);
  }
  return dir;
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lparam, LPARAM data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (message == BFFM_INITIALIZED) {
    RECT r;
    ::GetWindowRect(dialog, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::SetWindowPos(dialog, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, (::GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                   0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const String start = ExistingLevel(state->initial);
    if (!start.empty()) ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
  }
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
