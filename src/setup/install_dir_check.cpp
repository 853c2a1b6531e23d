#include "setup/install_dir_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "setup/run_state.h"
#include "transaction/transaction.h"

namespace trevosa {

namespace {

// The files Setup itself writes into the installation directory; the longest name counts. The
// journal a finished install keeps there is the longest; it also leaves room in the backup
// folder for a backup named by its number alone ("install-backup\0001", as long).
constexpr const char* kOwnFiles[] = {"uninstaller.cfg", "finstall.cfg", "install.cfg", "setup.exe",
                                     transaction::kKeptJournalName};

constexpr std::array<const char*, 22> kDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return UpperAZ(c) >= 'A' && UpperAZ(c) <= 'Z'; }

// Why the name cannot be a folder's, or empty.
String RefusedName(const String& name, const String& path) {
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20)
      return "Please choose another name. " + path +
             " holds a control character, which Windows does not allow in a file or folder name.";
    if (String("<>:\"|?*").find(c) != String::npos)
      return "Please choose another name. " + path + " holds \"" + String(1, c) +
             "\", which Windows does not allow in a file or folder name.";
  }
  // The uninstall log lists every installed file by its path as a key, which ends at the first "=".
  if (name.find('=') != String::npos)
    return "Please choose another name. " + path +
           " holds \"=\", which the uninstall log cannot keep in the name of a file it lists.";
  if (IsWindowsDeviceName(name))
    return "Please choose another name. \"" + name + "\" (in " + path + ") is a device name that Windows reserves.";
  if (name.back() == '.' || name.back() == ' ')
    return "Please choose another name. \"" + name + "\" (in " + path + ") ends in " +
           (name.back() == '.' ? "a dot" : "a blank") + ", which Windows would drop from the name.";
  return String();
}

// The normal form of a full local path, or why text is not one.
InstallDirCheck NormalForm(const String& text) {
  if (text.empty()) return {String(), "Please enter the folder to install into."};
  // This test comes before the drive test so that "\\server\share" and "\\?\C:\Apps" get their own
  // messages instead of the one about a path that is not full.
  if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    const bool device = text.size() >= 4 && (text[2] == '?' || text[2] == '.') && IsSeparator(text[3]);
    return {String(), device ? "Please choose a folder on a local drive. " + text +
                                   " is a device path, which Setup cannot install to."
                             : "Please choose a folder on a local drive. Setup cannot install to the network path " +
                                   text + "."};
  }
  const bool drive = text.size() >= 2 && text[1] == ':' && IsDriveLetter(text[0]);
  // "C:" passes, as it has no third character to check; "C:Apps" fails because its third character
  // is not a separator.
  if (!drive || (text.size() > 2 && !IsSeparator(text[2])))
    return {String(), "Please give the whole path of the folder, starting with its drive letter (such as C:\\). \"" +
                          text + "\" is not a full path."};
  // The parts work as a stack: a name is pushed and ".." pops the last one. "c:/Apps/./Old/../New"
  // leaves Apps and New, which gives "C:\Apps\New".
  std::vector<String> parts;
  for (const String& part : SplitNonEmpty(std::string_view(text).substr(2), "\\/")) {
    if (part == ".") continue;
    if (part == "..") {
      if (parts.empty())
        return {String(), "Please give a folder on the drive. " + text + " climbs above the root of " +
                              String(1, UpperAZ(text[0])) + ":."};
      parts.pop_back();
      continue;
    }
    // Names are checked as they are met, so "C:\CON\..\Apps" is refused although the ".." would
    // have removed CON.
    if (String refusal = RefusedName(part, text); !refusal.empty()) return {String(), refusal};
    parts.push_back(part);
  }
  String normal = String(1, UpperAZ(text[0])) + ":";
  for (const String& part : parts) normal += "\\" + part;
  // A root keeps its backslash, "C:\", and so has exactly three characters, the length
  // RefusedPlace knows it by.
  return {parts.empty() ? normal + "\\" : normal, String()};
}

// A drive root and the Windows directory tree hold the system's and other programs' files,
// which a removal of "*.*" would take.
String RefusedPlace(const String& dir, const String& windows_dir) {
  if (dir.size() == 3)
    return "Please choose a folder for the installation. Setup cannot install into the root of a drive (" + dir + ").";
  // Both sides end in a backslash, so "C:\WINDOWS" itself is caught but "C:\WINDOWS2" is not taken
  // for a folder inside it.
  if (StartsWith(UpperCaseAZ(dir + "\\"), UpperCaseAZ(IncludeTrailingBackslash(windows_dir))))
    return "Please choose another folder for the installation. " + dir +
           " lies in the Windows directory, where Setup cannot install.";
  return String();
}

// The longest path the install would write with dir, when it is too long for Windows: a folder
// it would make (the backup folder of Setup's own, and each folder its files go into) or a file.
String RefusedLength(const String& dir, const TStringList& file_list, const String& windows_dir) {
  auto refusal = [](const String& path, const char* what, size_t limit) {
    return "Please choose a shorter folder. Installed there, " + path + " would be " + std::to_string(path.size()) +
           " characters long; Windows allows " + std::to_string(limit) + what + ".";
  };
  if (dir.size() > kMaxFolderPath)
    return "Please choose a shorter folder. " + dir + " is " + std::to_string(dir.size()) +
           " characters long; Windows allows " + std::to_string(kMaxFolderPath) + " for a folder.";
  const String d = dir + "\\";
  String longest;
  String longest_folder = d + transaction::kBackupFolderName;
  for (const char* own : kOwnFiles)
    if (d.size() + std::char_traits<char>::length(own) > longest.size()) longest = d + own;
  for (const auto& entry : file_list) {
    if (entry.text.empty()) continue;
    const String target = FileTarget(entry.text, d, windows_dir);
    const String folder = ExcludeTrailingBackslash(ExtractFilePath(target));
    if (StartsWith(UpperCaseAZ(folder), UpperCaseAZ(d)) && folder.size() > longest_folder.size()) longest_folder = folder;
    if (target.size() > longest.size()) longest = target;
  }
  if (longest.size() > kMaxFilePath) return refusal(longest, "", kMaxFilePath);
  if (longest_folder.size() > kMaxFolderPath) return refusal(longest_folder, " for a folder", kMaxFolderPath);
  return String();
}

}  // namespace

bool IsWindowsDeviceName(const String& name) {
  String base = UpperCaseAZ(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  return std::find_if(kDeviceNames.begin(), kDeviceNames.end(), [&](const char* d) { return base == d; }) !=
         kDeviceNames.end();
}

// Only a single closing separator is cut: "C:\" becomes "C:", which NormalForm reads as the root,
// while a bare "\\" stays whole and is still seen as a network path.
InstallDirCheck CheckInstallDir(const String& text, const TStringList& file_list, const String& windows_dir) {
  // A closing separator says nothing (the install run writes one back itself), so the messages
  // quote the text without it.
  String given = Trim(text);
  while (given.size() > 1 && IsSeparator(given.back()) && !IsSeparator(given[given.size() - 2])) given.pop_back();
  InstallDirCheck check = NormalForm(given);
  if (check.refusal.empty()) check.refusal = RefusedPlace(check.dir, windows_dir);
  if (check.refusal.empty()) check.refusal = RefusedLength(check.dir, file_list, windows_dir);
  // A refusal by place or length leaves the normal form in dir; clearing it keeps exactly one of
  // the two fields filled.
  if (!check.refusal.empty()) check.dir.clear();
  return check;
}

}  // namespace trevosa
