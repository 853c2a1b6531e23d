#include "setup/shortcut_record.h"

#include "setup/install_dir_check.h"
#include "setup/routines.h"

namespace trevosa {

namespace {

constexpr int kFolderField = 7;

// Why part cannot be a file's or folder's name ("holds ":", which Windows does not allow in a
// file name"); empty when it can.
String RefusedName(const String& part, const char* kind) {
  const String not_allowed = String(", which Windows does not allow in a ") + kind + " name";
  for (char c : part) {
    if (static_cast<unsigned char>(c) < 0x20) return "holds a control character" + not_allowed;
    if (String("<>:\"|?*").find(c) != String::npos) return "holds \"" + String(1, c) + "\"" + not_allowed;
  }
  if (IsWindowsDeviceName(part)) return "holds \"" + part + "\", a device name that Windows reserves";
  return String();
}

}  // namespace

std::optional<String> ShortcutRecordProblem(const String& record) {
  String rest = record;
  const String name = SplitFirst(rest, ',');
  String folder;
  for (int field = 2; field <= kFolderField; ++field) folder = SplitFirst(rest, ',');
  if (Trim(name).empty()) return "A shortcut of [Desktop] (" + record + ") cannot be made: its name is empty.";
  const String named = "The shortcut \"" + name + "\" cannot be made: its ";
  if (const size_t separator = name.find_first_of("\\/"); separator != String::npos)
    return named + "name holds \"" + name.substr(separator, 1) + "\", which would put it in another folder.";
  if (const String why = RefusedName(name, "file"); !why.empty()) return named + "name " + why + ".";
  for (const String& part : SplitNonEmpty(folder, "\\/")) {
    if (part == "..") return named + "folder " + folder + " climbs out of the folder it belongs in.";
    if (const String why = RefusedName(part, "folder"); !why.empty()) return named + "folder " + folder + " " + why + ".";
  }
  return std::nullopt;
}

}  // namespace trevosa
