// Drives the real setup.exe as a user would: finds its windows and controls by class and
// text, and clicks, types and answers boxes with window messages. It never calls into the
// program. Screenshots are taken by the script that runs it: the driver writes
//   shot NAME
// on stdout and waits until SHOTS\NAME.png exists. Each check prints "ok NAME" or
// "not ok NAME: why"; the exit code is 1 when any failed.
//
//   gui_driver install SETUP_DIR SHOTS INSTALL_DIR   walks the wizard and installs
//   gui_driver uninstall TITLE SHOTS [CLICKS]        starts the registered uninstall command
//                                                    and clicks Start (CLICKS times at once:
//                                                    2 is a double click)
//   gui_driver run DIRECTORY COMMAND_LINE            starts a program, touches nothing, and
//                                                    prints "started" once it runs, then
//                                                    "windows N" (visible windows it showed)
//                                                    and "exit N" (its exit code)
//   gui_driver second DIRECTORY FIRST SECOND         starts FIRST and waits for its wizard,
//                                                    runs SECOND as run does, then cancels
//                                                    FIRST and prints "first exit N"
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::string;

int failures = 0;

void Check(bool ok, const string& name, const string& why = "") {
  if (ok)
    std::printf("ok %s\n", name.c_str());
  else
    std::printf("not ok %s%s%s\n", name.c_str(), why.empty() ? "" : ": ", why.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

void Say(const string& text) {
  std::printf("# %s\n", text.c_str());
  std::fflush(stdout);
}

string Text(HWND w) {
  // GetWindowText gives only the stored caption of another process's window; an edit's text
  // comes with WM_GETTEXT, which the system carries across processes.
  char buffer[4096] = {};
  ::SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

string ClassOf(HWND w) {
  char buffer[64] = {};
  ::GetClassNameA(w, buffer, sizeof buffer);
  return buffer;
}

// The program under test: its process and the window of its setup screen.
struct Program {
  PROCESS_INFORMATION process{};
  bool Running() const { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; }
};

struct Search {
  DWORD pid;
  std::function<bool(HWND)> match;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND w, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  if (pid == s->pid && ::IsWindowVisible(w) && s->match(w)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchChild(HWND w, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  if (::IsWindowVisible(w) && s->match(w)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND TopLevel(const Program& p, const std::function<bool(HWND)>& match) {
  Search s{p.process.dwProcessId, match};
  ::EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// A visible control anywhere below top with that class and, when given, that text.
HWND Control(HWND top, const string& cls, const char* text = nullptr) {
  if (!top) return nullptr;
  Search s{0, [&](HWND w) { return ClassOf(w) == cls && (!text || Text(w) == text); }};
  ::EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The setup screen: the program's window without a frame (its text is the application title).
HWND SetupScreen(const Program& p) {
  return TopLevel(p, [](HWND w) { return ClassOf(w) == "TrevosaWindow" && !(::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION); });
}

// A dialog of the program: a message box, an input box or the folder dialog.
HWND DialogOf(const Program& p) {
  return TopLevel(p, [](HWND w) { return ClassOf(w) == "#32770"; });
}

// Waits up to seconds for find to give a window; null when it does not, or the program ended.
HWND WaitFor(const Program& p, int seconds, const std::function<HWND()>& find) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (HWND w = find()) return w;
    if (!p.Running()) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

// A button on the setup screen, waited for.
HWND WaitButton(const Program& p, const char* caption, int seconds = 20) {
  return WaitFor(p, seconds, [&] { return Control(SetupScreen(p), "Button", caption); });
}

// Posted, so that whatever the click starts (a modal box, a long run) does not hold the driver.
void Click(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

string shots_dir;

void Shot(const string& name) {
  Settle();
  std::printf("shot %s\n", name.c_str());
  std::fflush(stdout);
  const string file = shots_dir + "\\" + name + ".png";
  for (int i = 0; i < 200 && ::GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// List-view messages carry pointers: their records live in the program's own memory.
class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, size_t size) : process_(process) {
    address_ = ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteMemory() {
    if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  void* Address() const { return address_; }
  void Write(const void* data, size_t size, size_t offset = 0) {
    ::WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
  }
  void Read(void* data, size_t size, size_t offset = 0) {
    ::ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr);
  }

 private:
  HANDLE process_;
  void* address_;
};

string RowText(const Program& p, HWND list, int row, int column) {
  RemoteMemory memory(p.process.hProcess, sizeof(LVITEMA) + 256);
  LVITEMA item{};
  item.iSubItem = column;
  item.cchTextMax = 256;
  item.pszText = static_cast<char*>(memory.Address()) + sizeof(LVITEMA);
  memory.Write(&item, sizeof item);
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(memory.Address()));
  char text[256] = {};
  memory.Read(text, sizeof text - 1, sizeof(LVITEMA));
  return text;
}

bool RowChecked(HWND list, int row) {
  return ((::SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void SetRowChecked(const Program& p, HWND list, int row, bool checked) {
  RemoteMemory memory(p.process.hProcess, sizeof(LVITEMA));
  LVITEMA item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  memory.Write(&item, sizeof item);
  ::SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(memory.Address()));
}

bool Start(Program& p, const string& command, const string& directory) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  string line = command;
  return ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup, &p.process);
}

// Waits for the program to end, answering every box on the way with its first button and
// taking one screenshot of the first box that shows.
bool WaitForEnd(Program& p, int seconds, const string& box_shot) {
  bool shot = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (!p.Running()) return true;
    if (HWND box = DialogOf(p)) {
      if (!shot && !box_shot.empty()) Shot(box_shot);
      shot = true;
      Say("answering box \"" + Text(box) + "\"");
      HWND first = nullptr;
      for (const char* caption : {"OK", "&Yes", "&All", "Yes", "All"})
        if ((first = Control(box, "Button", caption))) break;
      if (first) Click(first);
      Settle();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

int Install(const string& setup_dir, const string& install_dir) {
  Program p;
  Check(Start(p, "\"" + setup_dir + "\\setup.exe\"", setup_dir), "setup.exe starts");
  HWND next = WaitButton(p, "&Next >>", 60);
  Check(next != nullptr, "welcome page shows", "no Next button within 60 s");
  if (!next) {
    Shot("00-no-wizard");
    return 1;
  }
  Shot("01-welcome");
  Check(!Control(SetupScreen(p), "Button", "<< &Back"), "welcome page has no Back button");
  Click(next);

  HWND accept = WaitButton(p, "&Accept");
  Check(accept != nullptr, "licence page shows Accept");
  if (!accept) return 1;
  HWND memo = Control(SetupScreen(p), "Edit");
  Check(memo && Text(memo).find("licence") != string::npos, "licence text shows", memo ? Text(memo) : "no memo");
  Check(Control(SetupScreen(p), "Button", "&Decline") && !Control(SetupScreen(p), "Button", "&Next >>"),
        "licence page offers Decline and no Next");
  Shot("02-licence");
  Click(accept);

  HWND browse = WaitButton(p, "...");
  Check(browse != nullptr, "directory page shows its browse button");
  if (!browse) return 1;
  HWND dir = Control(SetupScreen(p), "Edit");
  Check(dir && !Text(dir).empty(), "directory edit holds the proposed directory", dir ? Text(dir) : "");
  // The browse button opens the shell's folder dialog; the user looks and cancels.
  Click(browse);
  HWND folders = WaitFor(p, 20, [&] { return DialogOf(p); });
  Check(folders != nullptr, "browse button opens the folder dialog");
  if (folders) {
    Shot("03-browse");
    if (HWND cancel = Control(folders, "Button", "Cancel")) Click(cancel);
    Check(WaitFor(p, 10, [&] { return DialogOf(p) ? nullptr : SetupScreen(p); }) != nullptr,
          "folder dialog closes on Cancel");
  }
  if (dir) ::SendMessageA(dir, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(install_dir.c_str()));
  Shot("03-directory");
  Click(WaitButton(p, "&Next >>"));

  HWND list = WaitFor(p, 20, [&] { return Control(SetupScreen(p), "SysListView32"); });
  Check(list != nullptr, "shortcut page shows its list");
  if (list) {
    // The rows are built as the page is entered.
    WaitFor(p, 10, [&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0 ? list : nullptr; });
    Settle();
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    Check(rows % 3 == 0 && rows > 0, "three rows per shortcut record", std::to_string(rows));
    if (rows >= 3) {
      Check(RowText(p, list, 2, 1) == "Quick Launch", "third row is the Quick Launch place", RowText(p, list, 2, 1));
      // The user takes the desktop shortcut away and asks for the Quick Launch one.
      SetRowChecked(p, list, 1, false);
      SetRowChecked(p, list, 2, true);
      Settle();
      Check(!RowChecked(list, 1) && RowChecked(list, 2), "row check marks follow the user");
    }
  }
  if (HWND box = Control(SetupScreen(p), "Button", "Add Folder to Desktop")) Click(box);
  Shot("04-shortcuts");
  Click(WaitButton(p, "&Next >>"));

  HWND install = WaitButton(p, "&Install");
  Check(install != nullptr, "summary page shows Install");
  if (!install) return 1;
  HWND summary = Control(SetupScreen(p), "Edit");
  Check(summary && Text(summary).find("Install To: " + install_dir) == 0, "summary starts with the typed directory",
        summary ? Text(summary).substr(0, 80) : "");
  Shot("05-summary");
  Click(install);

  HWND finished = WaitButton(p, "&Finished", 120);
  Check(finished != nullptr, "install run reaches the Finished page");
  if (!finished) {
    Shot("06-install-stuck");
    ::TerminateProcess(p.process.hProcess, 1);
    return 1;
  }
  Shot("06-finished");
  if (HWND back = Control(SetupScreen(p), "Button", "Return to Windows ")) Click(back);
  Settle();
  Click(finished);
  Check(WaitForEnd(p, 60, "07-finish-box"), "setup ends after Finished");
  return failures ? 1 : 0;
}

string UninstallCommand(const string& title) {
  const string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title;
  char value[1024] = {};
  DWORD size = sizeof value - 1;
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "UninstallString", RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return "";
  return value;
}

int Uninstall(const string& title, int clicks) {
  const string command = UninstallCommand(title);
  Check(!command.empty(), "UninstallString is registered");
  if (command.empty()) return 1;
  Say("uninstall command: " + command);
  Program p;
  // As the system does: the command line as registered, from a directory of its own.
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectoryA(windows, MAX_PATH);
  Check(Start(p, command, windows), "uninstall command starts");
  HWND start = WaitButton(p, "&Start", 60);
  Check(start != nullptr, "uninstaller page shows Start");
  if (!start) {
    Shot("08-no-uninstaller");
    ::TerminateProcess(p.process.hProcess, 1);
    return 1;
  }
  Shot(clicks == 1 ? "08-uninstaller" : "08-uninstaller-" + std::to_string(clicks) + "-clicks");
  for (int i = 0; i < clicks; ++i) Click(start);
  Check(WaitForEnd(p, 120, clicks == 1 ? "09-uninstall-box" : ""), "uninstaller ends");
  DWORD code = 0;
  ::GetExitCodeProcess(p.process.hProcess, &code);
  std::printf("exit %lu\n", static_cast<unsigned long>(code));
  return failures ? 1 : 0;
}

// An unattended run: only watched. Every visible top-level window of the program is counted.
int RunWatched(const string& directory, const string& command) {
  Program p;
  if (!Start(p, command, directory)) {
    std::printf("exit -1\n");
    return 1;
  }
  // At once, not with the rest: the script tells a program that never started (safe to start
  // again) from one that did, should the driver not get to its last lines.
  std::printf("started\n");
  std::fflush(stdout);
  std::vector<HWND> seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (p.Running() && std::chrono::steady_clock::now() < end) {
    Search s{p.process.dwProcessId, [&](HWND w) { return std::find(seen.begin(), seen.end(), w) == seen.end(); }};
    ::EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&s));
    if (s.found) {
      seen.push_back(s.found);
      std::printf("window \"%s\" of class %s\n", Text(s.found).c_str(), ClassOf(s.found).c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  DWORD code = 0;
  if (p.Running()) ::TerminateProcess(p.process.hProcess, 1);
  ::GetExitCodeProcess(p.process.hProcess, &code);
  std::printf("windows %zu\nexit %lu\n", seen.size(), static_cast<unsigned long>(code));
  return 0;
}

// Two starts of one application: the first waits on its wizard (its configuration loaded) while
// the second runs, watched; then the user cancels the first.
int RunWhileAnotherWaits(const string& directory, const string& first_command, const string& second_command) {
  Program first;
  if (!Start(first, first_command, directory) || !WaitButton(first, "&Next >>", 60)) {
    std::printf("the first shows no wizard\n");
    if (first.process.hProcess) ::TerminateProcess(first.process.hProcess, 1);
    return 1;
  }
  RunWatched(directory, second_command);
  if (HWND cancel = WaitButton(first, "&Cancel", 10)) Click(cancel);
  if (!WaitForEnd(first, 60, "")) ::TerminateProcess(first.process.hProcess, 1);
  DWORD code = 0;
  ::GetExitCodeProcess(first.process.hProcess, &code);
  std::printf("first exit %lu\n", static_cast<unsigned long>(code));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "install") {
    shots_dir = args[2];
    return Install(args[1], args[3]);
  }
  if ((args.size() == 3 || args.size() == 4) && args[0] == "uninstall") {
    shots_dir = args[2];
    return Uninstall(args[1], args.size() == 4 ? std::max(1, std::atoi(args[3].c_str())) : 1);
  }
  if (args.size() == 3 && args[0] == "run") return RunWatched(args[1], args[2]);
  if (args.size() == 4 && args[0] == "second") return RunWhileAnotherWaits(args[1], args[2], args[3]);
  std::fprintf(stderr,
               "usage: gui_driver install SETUP_DIR SHOTS INSTALL_DIR | uninstall TITLE SHOTS [CLICKS] | run DIRECTORY "
               "COMMAND_LINE | second DIRECTORY FIRST SECOND\n");
  return 2;
}
