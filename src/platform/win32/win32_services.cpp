#include "platform/win32/win32_services.h"

#include "platform/win32/win32_dialog_box.h"

#include "platform/win32/windows_api.h"
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include <vector>

namespace trevosa {

// ---- profile files ----

String Win32ProfileStore::GetString(const String& file, const String& section, const String& key, const String& def) {
  char buffer[2048];
  // The count returned leaves out the closing NUL, so a value longer than 2047 characters arrives
  // cut to that length. Windows also strips one pair of quotes around the value.
  DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer, sizeof buffer, file.c_str());
  return String(buffer, n);
}

bool Win32ProfileStore::WriteString(const String& file, const String& section, const String& key, const String& value) {
  return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

bool Win32ProfileStore::DeleteKey(const String& file, const String& section, const String& key) {
  // A null value is how the API is told to remove the key; an empty string would leave "key=" in
  // the file.
  return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str());
}

bool Win32ProfileStore::DeleteSection(const String& file, const String& section) {
  // With a null key name the call removes the whole section, its header and all its lines.
  return ::WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.c_str());
}

// The key names are read from the whole section: listing them with a null key name leaves out
// lines without "=" on some systems (Wine), and such lines are records of their own here.
std::vector<String> Win32ProfileStore::GetKeyNames(const String& file, const String& section) {
  // The API fills this with one NUL-ended line after another and an extra NUL at the end. A
  // section that does not fit is cut off, and the lines that did fit are still listed.
  std::vector<char> buffer(65536);
  DWORD n = ::GetPrivateProfileSectionA(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  std::vector<String> names;
  size_t used = 0;  // as the names would fill a 16384-byte list of NUL-ended names
  for (DWORD i = 0; i < n;) {
    String line(buffer.data() + i);
    if (line.empty()) break;
    // Steps over the line and its NUL to the start of the next one.
    i += static_cast<DWORD>(line.size()) + 1;
    // For a line without "=", find gives npos and substr keeps the whole line, which is how such a
    // record gets into the list.
    String name = Trim(line.substr(0, line.find('=')));
    if (name.empty() || name[0] == ';') continue;
    // Each name costs its length plus a NUL, and the name that would bring the sum to 16384 ends
    // the list. With 7-character names, 2047 of them use 16376 bytes and the next would reach
    // 16384, so 2047 are returned.
    if (used + name.size() + 1 >= 16384) break;
    used += name.size() + 1;
    names.push_back(name);
  }
  return names;
}

// ---- registry ----

namespace {

HKEY RootHandle(RegRoot root) { return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Owns an open registry key for one scope. A key that is missing or denies the requested access
// leaves the object false, so callers test it before get(). Copying is deleted because two owners
// would close the same handle twice.
class Key {
 public:
  Key(RegRoot root, const String& path, REGSAM access) {
    if (::RegOpenKeyExA(RootHandle(root), path.c_str(), 0, access, &handle_) != ERROR_SUCCESS) handle_ = nullptr;
  }
  ~Key() {
    if (handle_) ::RegCloseKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  explicit operator bool() const { return handle_ != nullptr; }
  HKEY get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

// Collects the names of a key's subkeys or of its values, by index until the API reports anything
// but success. The full list is built before it is returned, so a caller may delete entries while
// walking it without shifting the indexes.
std::vector<String> Enumerate(HKEY key, bool subkeys) {
  std::vector<String> names;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    // Set anew on each pass, because the call takes the buffer size in and overwrites it with the
    // length of the name.
    DWORD size = sizeof name;
    LONG r = subkeys ? ::RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr)
                     : ::RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

// Deletes a key with all below it, depth first, since RegDeleteKeyA refuses a key that still has
// subkeys. The results for the children are not checked: a child that stays makes the delete of
// its parent fail, and that failure travels up to the first caller.
bool DeleteTree(HKEY parent, const String& name) {
  {
    HKEY key;
    if (::RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    for (const String& sub : Enumerate(key, true)) DeleteTree(key, sub);
    ::RegCloseKey(key);
  }
  return ::RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace

bool Win32Registry::KeyExists(RegRoot root, const String& path) { return static_cast<bool>(Key(root, path, KEY_READ)); }

// Succeeds also when the key already exists, and creates missing keys along the path.
bool Win32Registry::CreateKey(RegRoot root, const String& path) {
  HKEY key;
  DWORD disposition;
  if (::RegCreateKeyExA(RootHandle(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

std::optional<RegValue> Win32Registry::QueryValue(RegRoot root, const String& path, const String& name) {
  Key key(root, path, KEY_READ);
  if (!key) return std::nullopt;
  DWORD type = 0, size = 0;
  // This first call passes no buffer and only learns the size; the second fetches the data. If the
  // value grows in between, the second call fails and the result is nullopt.
  if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  // The extra byte keeps the buffer from being empty when the value holds no data.
  std::vector<char> data(size + 1);
  if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  RegValue value{type, String(data.data(), size)};
  // Text is normally stored with its closing NUL, which is dropped here so that data holds just
  // the characters. Other types are returned byte for byte.
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && !value.data.empty() && value.data.back() == '\0')
    value.data.pop_back();
  return value;
}

bool Win32Registry::SetValue(RegRoot root, const String& path, const String& name, const RegValue& value) {
  Key key(root, path, KEY_SET_VALUE);
  if (!key) return false;
  bool is_text = value.type == REG_SZ || value.type == REG_EXPAND_SZ;
  // Counts the closing NUL that c_str() supplies, the counterpart of QueryValue dropping it: "abc"
  // as REG_SZ is stored as 4 bytes and read back as 3 characters. Binary data keeps its exact
  // size.
  DWORD size = static_cast<DWORD>(value.data.size() + (is_text ? 1 : 0));
  return ::RegSetValueExA(key.get(), name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.data.c_str()),
                          size) == ERROR_SUCCESS;
}

bool Win32Registry::DeleteValue(RegRoot root, const String& path, const String& name) {
  Key key(root, path, KEY_SET_VALUE);
  return key && ::RegDeleteValueA(key.get(), name.c_str()) == ERROR_SUCCESS;
}

// Removes the key and its whole subtree. The path is split at the last backslash because a key is
// deleted by name through its opened parent: "Software\A\B" opens "Software\A" and deletes "B".
// Without a backslash the parent is empty, which opens the root itself.
bool Win32Registry::DeleteKey(RegRoot root, const String& path) {
  String parent = path, leaf = path;
  size_t p = path.rfind('\\');
  if (p == String::npos) {
    parent.clear();
  } else {
    parent = path.substr(0, p);
    leaf = path.substr(p + 1);
  }
  Key key(root, parent, KEY_ALL_ACCESS);
  return key && DeleteTree(key.get(), leaf);
}

std::vector<String> Win32Registry::SubKeyNames(RegRoot root, const String& path) {
  Key key(root, path, KEY_READ);
  return key ? Enumerate(key.get(), true) : std::vector<String>{};
}

std::vector<String> Win32Registry::ValueNames(RegRoot root, const String& path) {
  Key key(root, path, KEY_READ);
  return key ? Enumerate(key.get(), false) : std::vector<String>{};
}

// ---- shell ----

int Win32Shell::GetFileIconIndex(const String& path) {
  SHFILEINFOA info{};
  ::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_SMALLICON);
  return info.iIcon;
}

void Win32Shell::ShellExecuteOpen(const String& path, int show_command) {
  ::ShellExecuteA(::GetDesktopWindow(), "open", path.c_str(), nullptr, nullptr, show_command);
}

void Win32Shell::ShellExecuteDefault(const String& file, const String& parameters,
                                     const String& directory, int show_command) {
  ::ShellExecuteA(::GetActiveWindow(), nullptr, file.c_str(), parameters.c_str(), directory.c_str(),
                  show_command);
}

// Starts the program in a console of its own and blocks until it ends, however long that takes.
// Gives its exit code, or -1 when it could not be started.
int Win32Shell::RunAndWait(const String& command_line, int show_mode) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Without this flag Windows ignores wShowWindow.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show_mode);
  PROCESS_INFORMATION process{};
  // CreateProcessA takes the command line as a writable, NUL-ended buffer, hence the copy. As no
  // program name is passed separately, the first token of this text names the program.
  std::vector<char> command(command_line.begin(), command_line.end());
  command.push_back('\0');
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE,
                        nullptr, nullptr, &startup, &process))
    return -1;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

bool Win32Shell::ExitWindows(uint32_t flags) {
  HANDLE token;
  // Shutting down or restarting needs a privilege that is present but disabled in an
  // administrator's token, so it is enabled first. A failure in these steps is not reported here;
  // it shows in the result of ExitWindowsEx.
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    TOKEN_PRIVILEGES privileges{};
    if (::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
      privileges.PrivilegeCount = 1;
      privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
      ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    ::CloseHandle(token);
  }
  return ::ExitWindowsEx(flags, 0);
}

namespace {

// Holds COM for one call and releases what it took, on every way out.
class ComScope {
 public:
  // A successful CoInitialize must be paired with CoUninitialize even if COM was already running
  // on this thread. A failed one, as when the thread uses another threading model, must not be.
  ComScope() : initialized_(SUCCEEDED(::CoInitialize(nullptr))) {}
  ~ComScope() {
    // The interfaces are released before COM is shut down, as they must not be used after that.
    if (file_) file_->Release();
    if (link_) link_->Release();
    if (initialized_) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // The accessors return references to the pointers so that COM can write the interface straight
  // into the member that will release it.
  IShellLinkA*& link() { return link_; }
  IPersistFile*& file() { return file_; }

 private:
  bool initialized_;
  IShellLinkA* link_ = nullptr;
  IPersistFile* file_ = nullptr;
};

// IPersistFile takes wide paths only. The first call counts the characters, the second converts;
// as the length is given explicitly, no NUL is counted, and the wstring adds its own.
std::wstring AnsiToWide(const String& text) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

bool Win32Shell::SaveShellLink(const String& link_path, const ShellLink& link) {
  // Has to be asked before the save, since afterwards an old link and a new partial file look
  // alike.
  const bool existed = ::GetFileAttributesA(link_path.c_str()) != INVALID_FILE_ATTRIBUTES;
  bool saved = false;
  {
    // The inner block ends the COM objects before the clean-up below touches the file; the throw
    // also releases them through this destructor.
    ComScope com;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&com.link()))) ||
        FAILED(com.link()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&com.file()))))
      throw EOSError("Cannot create the shell link object", OsError::Other);
    com.link()->SetPath(link.target.c_str());
    com.link()->SetWorkingDirectory(link.working_directory.c_str());
    com.link()->SetIconLocation(link.icon_location.c_str(), link.icon_index);
    saved = SUCCEEDED(com.file()->Save(AnsiToWide(link_path).c_str(), FALSE));
  }
  // A save broken off part-way can leave a partial file. One that was there before may still be
  // the intact old link (the save could not replace it), so only a file this save created goes.
  if (!saved && !existed) ::DeleteFileA(link_path.c_str());
  return saved;
}

std::optional<String> Win32Shell::BatchFileText(const String& text) {
  if (text.empty()) return text;
  const std::wstring wide = AnsiToWide(text);
  if (wide.empty()) return std::nullopt;
  const UINT oem = ::GetOEMCP();
  // UTF-8 spells every character, and takes no default character.
  BOOL lost = FALSE;
  BOOL* lost_at = oem == CP_UTF8 ? nullptr : &lost;
  const DWORD flags = oem == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = ::WideCharToMultiByte(oem, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, lost_at);
  if (n <= 0 || lost) return std::nullopt;
  String console(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(oem, flags, wide.data(), static_cast<int>(wide.size()), console.data(), n, nullptr, lost_at);
  if (lost) return std::nullopt;
  return console;
}

// ---- clock ----

LocalDateTime Win32Clock::Now() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void Win32Clock::Wait(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

// ---- dialogs ----

MsgResult Win32Dialogs::MessageBox(const String& text, const String& caption, MsgButtons buttons) {
  if (buttons == MsgButtons::YesNoAll) {
    // The system message box has no Yes/No/All set, so the program's own dialog is used. Its
    // button ids are the MsgResult values themselves, which lets the answer be cast straight back.
    auto r = ShowDialogBox(caption, text, std::nullopt,
                           {{"&Yes", static_cast<int>(MsgResult::Yes)}, {"&No", static_cast<int>(MsgResult::No)},
                            {"&All", static_cast<int>(MsgResult::All)}},
                           static_cast<int>(MsgResult::No));
    return static_cast<MsgResult>(r.button);
  }
  UINT type = buttons == MsgButtons::OK ? MB_OK : buttons == MsgButtons::OKCancel ? MB_OKCANCEL : MB_YESNO;
  // The active window is null when this thread has none; MB_TASKMODAL then still blocks the
  // thread's other top-level windows.
  switch (::MessageBoxA(::GetActiveWindow(), text.c_str(), caption.c_str(), type | MB_TASKMODAL)) {
    case IDCANCEL: return MsgResult::Cancel;
    case IDYES: return MsgResult::Yes;
    case IDNO: return MsgResult::No;
    default: return MsgResult::OK;
  }
}

std::optional<String> Win32Dialogs::InputBox(const String& caption, const String& prompt, const String& initial) {
  auto r = ShowDialogBox(caption, prompt, initial, {{"OK", IDOK}, {"Cancel", IDCANCEL}}, IDCANCEL);
  // Nullopt means the box was not confirmed, which differs from OK pressed on an empty text.
  if (r.button != IDOK) return std::nullopt;
  return r.text;
}

// ---- named mutexes ----

namespace {

class Win32HeldMutex : public HeldMutex {
 public:
  explicit Win32HeldMutex(HANDLE handle) : handle_(handle) {}
  ~Win32HeldMutex() override {
    if (handle_) ::CloseHandle(handle_);
  }

 private:
  HANDLE handle_;
};

}  // namespace

// The claim rests on the name existing, not on owning the mutex: it is created unowned and is
// never waited on or released. Null means the name is already taken, also by an earlier claim in
// this process. The name becomes free when the last handle to it is closed.
std::unique_ptr<HeldMutex> Win32Mutexes::Claim(const String& name) {
  HANDLE handle = ::CreateMutexA(nullptr, FALSE, name.c_str());
  // CreateMutexA opens an existing mutex with success, so only the last error tells the cases
  // apart, and it must be read before another call changes it.
  if (handle && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<Win32HeldMutex>(handle);
}

// ---- administrator rights ----

namespace {

// Windows' own words for an error code, without the closing line break; the number when it has none.
String SystemErrorText(DWORD error) {
  char text[512];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
  return n > 0 ? String(text, n) : "error " + std::to_string(error);
}

}  // namespace

bool Win32Elevation::IsElevated() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool known = ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  ::CloseHandle(token);
  // The query fails where the system does not know this token information, and only then does the
  // group test below decide.
  if (known) return elevation.TokenIsElevated != 0;
  // A Windows without User Account Control: an administrator's programs have the rights.
  SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!::AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators))
    return false;
  BOOL member = FALSE;
  // A null token means the calling thread's own identity; the group counts only if it is enabled
  // there.
  if (!::CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  ::FreeSid(administrators);
  return member != FALSE;
}

// Starts this same program again with administrator rights, waits for it to end and passes on its
// exit code. On every path but success, reason is filled.
ElevatedRun Win32Elevation::RunSelfElevated(const String& parameters) {
  ElevatedRun run;
  char program[MAX_PATH * 2];
  const DWORD length = ::GetModuleFileNameA(nullptr, program, sizeof program);
  // A path that does not fit is cut and reported with the full buffer size, so that length counts
  // as unknown too.
  if (length == 0 || length >= sizeof program) {
    run.reason = "the program's own path is not known";
    return run;
  }
  char directory[MAX_PATH * 2];
  const DWORD dir_length = ::GetCurrentDirectoryA(sizeof directory, directory);
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // Asks for a process handle to wait on, for the launch to finish before the call returns, and
  // for no error box, as the error is returned in reason.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "runas";
  info.lpFile = program;
  info.lpParameters = parameters.c_str();
  // A directory that is too long gives the size needed instead of a text, so the buffer is used
  // only when the length fits.
  info.lpDirectory = dir_length > 0 && dir_length < sizeof directory ? directory : nullptr;
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExA(&info)) {
    const DWORD error = ::GetLastError();
    // ERROR_CANCELLED is what Windows reports when the user refuses the elevation prompt.
    run.outcome = error == ERROR_CANCELLED ? ElevatedRun::Outcome::Declined : ElevatedRun::Outcome::Failed;
    run.reason = SystemErrorText(error);
    return run;
  }
  if (!info.hProcess) {
    run.reason = "Windows started the program without a handle to wait for";
    return run;
  }
  ::WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  const bool got = ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hProcess);
  if (!got) {
    run.reason = SystemErrorText(::GetLastError());
    return run;
  }
  run.outcome = ElevatedRun::Outcome::Ran;
  run.exit_code = static_cast<int>(code);
  return run;
}

Win32Machine::Win32Machine()
    : services_{files_, profiles_, registry_, shell_, clock_, dialogs_, mutexes_, elevation_} {}

}  // namespace trevosa
