#include "setup/run_state.h"

#include "setup/path_macros.h"
#include "setup/routines.h"

namespace trevosa {

namespace {

String TimeStamp(const LocalDateTime& t) { return TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second); }

// The Windows folder's Temp, spelled as the file system spells it: where a name in another
// letter case is found by reading its folder (Wine), every file of the work folder would cost
// a read of the Windows folder.
String WindowsTempDir(FileSystem& files, const String& windows_dir) {
  const std::vector<FindData> found = files.FindFiles(windows_dir + "\\Temp");
  const bool folder = found.size() == 1 && (found.front().attributes & faDirectory);
  return windows_dir + "\\" + (folder ? found.front().name : String("Temp")) + "\\";
}

// A macro word replaces the directory collected so far, while another field goes one level deeper.
void ApplyField(String& dir, const String& field, const String& install_dir, const String& windows_dir) {
  for (const PathMacro& macro : kPathMacros) {
    if (field == macro.word) {
      dir = MacroDirectory(macro.dir, install_dir, windows_dir);
      return;
    }
  }
  dir += field + "\\";
}

// "Setup\", "..\", "D:Setup\": not from a root. A drive alone ("A:") is that drive's
// current folder, wherever the program is.
bool IsRelativeFolder(const String& dir) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (!dir.empty() && separator(dir[0])) return false;
  const bool drive = dir.size() >= 2 && dir[1] == ':';
  return !drive || (dir.size() > 2 && !separator(dir[2]));
}

}  // namespace

int ExitCodeOf(const TRunState& state) {
  // The order decides when several flags are set: RunFailed together with RunCompleted gives 1603,
  // and RestartNeeded counts only for a completed run.
  if (state.AlreadyRunning) return kExitAlreadyRunning;
  if (state.ExpandFailed || state.RunFailed) return kExitFailed;
  if (!state.RunCompleted) return kExitCancelled;
  if (state.RestartNeeded) return kExitRestartNeeded;
  return kExitSuccess;
}

String JoinArguments(const std::vector<String>& args) {
  String joined;
  for (size_t i = 0; i < args.size(); ++i) joined += (i == 0 ? "" : " ") + args[i];
  return joined;
}

void InitRunState(TRunState& state, FileSystem& files, Clock& clock, const std::vector<String>& args) {
  String stamp = TimeStamp(clock.Now());
  state.SourceDir = IncludeTrailingBackslash(files.GetCurrentDirectory());
  if (!args.empty()) {
    const String joined = JoinArguments(args);
    if (ExtractFileName(joined).empty()) {
      // A relative folder is one below the start directory: once the program has moved there,
      // the same words would name a folder below itself.
      state.SourceDir = IsRelativeFolder(joined) ? IncludeTrailingBackslash(files.GetFullPathName(joined)) : joined;
      files.SetCurrentDirectory(state.SourceDir);
    }
  }
  const String windows_dir = files.GetWindowsDirectory();
  if (state.UninstallMode) {
    state.TempDir = state.SourceDir;
    state.WorkDir = state.SourceDir;
  } else {
    state.TempDir = WindowsTempDir(files, windows_dir);
    // Only the name it is given first: the expander makes the folder, under the next free name
    // when another run has this one (CreateWorkDir).
    state.WorkDir = state.TempDir + "trevosa_" + stamp + "\\";
  }
  FreeRunLists(state);
}

void FreeRunLists(TRunState& state) {
  // The loop runs over pointers so that the state's own lists are cleared, not copies.
  for (TStringList* list : {&state.InstallFileList, &state.AutoexecLines, &state.IniRegEntries,
                            &state.DesktopEntries, &state.TargetDirList, &state.LaunchList, &state.SourceFileList})
    list->Clear();
}

void BuildFileTargets(TRunState& state, InstallDirHolder& install_dir, const String& windows_dir) {
  String d = install_dir.GetInstallDir();
  if (d.empty() || d.back() != '\\') {
    d += '\\';
    install_dir.SetInstallDir(d);
  }
  state.TargetDirList.Clear();
  state.SourceFileList.Clear();
  for (const auto& entry : state.InstallFileList) {
    // Skipping before both additions keeps the two lists in step, but their indexes may then
    // differ from those of InstallFileList.
    if (entry.text.empty()) continue;
    state.TargetDirList.Add(FileTarget(entry.text, d, windows_dir));
    // The source is the text after the last comma or tab, less its first three characters:
    // "C:\docs\a.txt" becomes WorkDir + "docs\a.txt". Without a separator, npos + 1 is 0 and the
    // whole line is taken.
    const String source = entry.text.substr(entry.text.find_last_of(",\t") + 1);
    state.SourceFileList.Add(state.WorkDir + (source.size() > 3 ? source.substr(3) : String()));
  }
}

String FileTarget(const String& line, const String& install_dir, const String& windows_dir) {
  // The splitting stops at the last field, which is the file itself and adds only its name to dir.
  String dir, rest = line;
  while (rest.find('\t') != String::npos) ApplyField(dir, SplitFirst(rest, '\t'), install_dir, windows_dir);
  while (rest.find(',') != String::npos) ApplyField(dir, SplitFirst(rest, ','), install_dir, windows_dir);
  return dir + ExtractFileName(rest);
}

String ExpandPathTokens(const String& path, const String& install_dir, const String& windows_dir) {
  String result = install_dir, rest = path;
  for (const PathToken& token : kPathTokens) {
    if (StartsWith(rest, token.token)) {
      rest.erase(0, std::char_traits<char>::length(token.token));
      result = MacroDirectory(token.dir, install_dir, windows_dir) + rest;
    }
  }
  return result;
}

// k is an index into TargetDirList, not InstallFileList; for the last entry the loop does not run
// and the answer is false.
bool IsTargetListedLater(const TRunState& state, int k, const String& path) {
  for (int i = k + 1; i < state.TargetDirList.Count(); ++i)
    if (state.TargetDirList.Get(i) == path) return true;
  return false;
}

}  // namespace trevosa
