#include "setup/window_routines.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "setup/registry.h"
#include "setup/routines.h"

namespace trevosa {

TFontStyles ParseFontStyle(String styles) {
  static const std::pair<const char*, FontStyle> kNames[] = {
      {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
  TFontStyles set = 0;
  // SplitFirst takes the front field off the by-value copy, which is what ends the loop.
  // "fsBold,fsItalic," gives 1 | 2 = 3, while "fsBold,fsItalic" gives 1. Unknown names add nothing
  // and a repeated name changes nothing.
  while (styles.find(',') != String::npos) {
    String field = SplitFirst(styles, ',');
    for (const auto& [name, style] : kNames)
      if (field == name) set |= style;
  }
  return set;
}

int GetFileIconIndex(Shell& shell, const String& path) { return shell.GetFileIconIndex(path); }

String QuoteProgramPath(const String& path) {
  // Unquoted, C:\Program Files\x.exe would start C:\Program.exe when one exists.
  if (path.find_first_of(" \t") != String::npos && !StartsWith(path, "\"")) return "\"" + path + "\"";
  return path;
}

String CommandLineWord(const String& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == String::npos) return word;
  String quoted = "\"";
  size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');  // before the closing quote
  return quoted + "\"";
}

int RunAndWait(Shell& shell, const String& command_line, int show_mode) {
  // Cut short, the line would name another program.
  if (command_line.size() > 512) return -1;
  return shell.RunAndWait(command_line, show_mode);
}

void ShellOpen(Shell& shell, const String& path, int mode) {
  static const int kShow[] = {SW_SHOWNORMAL_, SW_SHOWMAXIMIZED_, SW_SHOWMINIMIZED_, SW_HIDE_};
  // The mode indexes kShow, so this test also keeps the index inside its four entries.
  if (mode < 0 || mode > 3) return;
  shell.ShellExecuteOpen(path, kShow[mode]);
}

String GetShellFolder(Services& services, int kind) {
  static const char* const kValueNames[] = {"Desktop", "Programs", "Start Menu", "Startup", "Local AppData"};
  // Both tables are indexed by ShellFolderKind and must keep its order. With C:\Windows,
  // sfPrograms falls back to C:\Windows\Start Menu\Programs\.
  static const char* const kFallbacks[] = {"Desktop", "Start Menu\\Programs", "Start Menu",
                                           "Start Menu\\Programs\\StartUp", "Local Settings\\Application Data"};
  // An unknown kind counts as the desktop.
  if (kind < 0 || kind > 4) kind = 0;
  TRegistry reg(services.registry);
  String folder;
  if (reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", false))
    folder = reg.ReadString(kValueNames[kind]) + "\\";
  else
    folder = GetWindowsDir(services.files) + "\\" + kFallbacks[kind] + "\\";
  reg.CloseKey();
  return folder;
}

String UserProgramsFolder(Services& services) { return GetShellFolder(services, sfLocalAppData) + "Programs\\"; }

void DeleteByMask(FileSystem& files, const String& dir, const String& mask) {
  for (const FindData& entry : files.FindFiles(dir + mask)) files.DeleteFile(dir + entry.name);
}

String GetShortPath(FileSystem& files, const String& path) {
  auto short_path = files.GetShortPathName(path);
  if (!short_path || short_path->size() > 255) return path;
  return *short_path;
}

bool SameFolder(FileSystem& files, const String& a, const String& b) {
  const String x = ExcludeTrailingBackslash(a), y = ExcludeTrailingBackslash(b);
  // The 8.3 forms are looked up only when the plain texts differ; a path without one is compared
  // as it stands.
  return SameTextAZ(x, y) || SameTextAZ(GetShortPath(files, x), GetShortPath(files, y));
}

String GetWindowsDir(FileSystem& files) { return files.GetWindowsDirectory(); }

void CopyFileTo(FileSystem& files, const String& source, const String& destination) {
  String target = files.GetFullPathName(destination);
  // For source C:\a\x.txt, D:\b becomes D:\b\x.txt when it is a folder or absent, but stays D:\b
  // when it is a file.
  if (files.DirectoryExists(target) || !files.GetAttributes(target))
    target = IncludeTrailingBackslash(target) + ExtractFileName(source);
  CopyFileAs(files, source, target);
}

void CopyFileAs(FileSystem& files, const String& source, const String& target) {
  // The source is opened first, so a source that cannot be read leaves an existing target
  // untouched.
  std::unique_ptr<File> in;
  try {
    in = files.OpenFile(source, FileAccess::Read, FileShare::DenyWrite);
  } catch (const EOSError& e) {
    throw EFOpenError("Cannot open file " + source, e.Code());
  }
  std::unique_ptr<File> out;
  try {
    out = files.CreateFile(target, FileShare::Exclusive);
  } catch (const EOSError& e) {
    throw EFCreateError("Cannot create file " + target, e.Code());
  }
  // A buffer the size of the file, up to a limit: most files move with one read and one write.
  constexpr int64_t kLargestChunk = 1 << 20;
  // The lower bound of 1 matters for an empty file: with a chunk of 0, got == chunk would hold
  // forever.
  const size_t chunk = static_cast<size_t>(std::clamp<int64_t>(in->Size(), 1, kLargestChunk));
  const std::unique_ptr<char[]> buffer(new char[chunk]);
  size_t got;
  // Only a read shorter than the chunk ends the loop, so 2,500,000 bytes go as 1,048,576 twice and
  // then 402,848.
  do {
    got = in->Read(buffer.get(), chunk);
    // A short write means the disk is full: the copy must not pass for complete.
    if (got > 0 && out->Write(buffer.get(), got) != got)
      throw EWriteError("Unable to write to " + target, OsError::DiskFull);
  } while (got == chunk);
}

}  // namespace trevosa
