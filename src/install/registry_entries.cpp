#include "install/registry_entries.h"

#include <algorithm>

#include "setup/registry.h"
#include "setup/routines.h"
#include "setup/uninstall_log_sections.h"
#include "setup/window_routines.h"

namespace trevosa::install {

namespace {

const char kLocalMachine[] = "HKEY_LOCAL_MACHINE";

// Characters cut from a registry record's Target: the root name and its backslash.
// HKEY_CURRENT_USER's length is cut for every other root name too.
constexpr size_t kLocalMachineCut = 19;
constexpr size_t kCurrentUserCut = 18;

String From(const String& text, size_t pos) { return pos < text.size() ? text.substr(pos) : String(); }

String JoinKey(const String& a, const String& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\\" + b;
}

}  // namespace

bool IniRegRecord::IsIni() const { return UpperCaseAZ(target).find(".INI") != String::npos; }

bool IniRegRecord::UnderLocalMachine() const {
  return UpperCaseAZ(target).find(kLocalMachine) != String::npos;
}

String IniRegRecord::KeyBelowRoot() const {
  return From(target, UnderLocalMachine() ? kLocalMachineCut : kCurrentUserCut);
}

IniRegRecord SplitIniRegRecord(const String& record) {
  String rest = record;
  IniRegRecord r;
  r.target = SplitFirst(rest, ',');
  r.section = SplitFirst(rest, ',');
  r.ident = SplitFirst(rest, ',');
  r.value = SplitFirst(rest, ',');
  return r;
}

bool EraseRegistryPath(Services& services, const String& path) {
  String root = path.substr(0, path.find('\\'));
  if (path.find('\\') == String::npos) root = String();
  String shortened = path;
  String base;
  RegRoot hive = RegRoot::CurrentUser;
  if (UpperCaseAZ(root.substr(0, 5)) == "HKEY_") {
    if (UpperCaseAZ(root).find(kLocalMachine) != String::npos) hive = RegRoot::LocalMachine;
    shortened = From(path, path.find('\\') + 1);
    const size_t slash = shortened.find('\\');
    base = slash == String::npos ? String() : shortened.substr(0, slash);
  } else {
    base = root;
  }
  const size_t slash = shortened.find('\\');
  const String rest = slash == String::npos ? shortened : shortened.substr(slash + 1);
  if (rest.empty()) return false;
  // The key goes directly from its root: opening base first would create it when missing.
  TRegistry reg(services.registry);
  reg.SetRootKey(hive);
  return reg.DeleteKey("\\" + JoinKey(base, rest));
}

void EraseOldEntries(Services& services, const TStringList& entries, const PreviousInstall& earlier,
                     RunDisplay& display) {
  const String windows_dir = GetWindowsDir(services.files);
  for (const auto& entry : entries) {
    display.Pump();
    const IniRegRecord r = SplitIniRegRecord(entry.text);
    if (r.IsIni()) {
      const String file = windows_dir + "\\" + r.target;
      if (earlier.installed_files.Contains(file) && services.files.DeleteFile(file))
        display.Note("Deleted " + file + ": written by the earlier install");
      continue;
    }
    const RegRoot root = r.UnderLocalMachine() ? RegRoot::LocalMachine : RegRoot::CurrentUser;
    const String key = String(RegRootName(root)) + "\\" + JoinKey(r.KeyBelowRoot(), r.section);
    const bool created = std::any_of(earlier.created_keys.begin(), earlier.created_keys.end(),
                                     [&](const String& k) { return SameTextAZ(k, key); });
    if (created && EraseRegistryPath(services, r.target + "\\" + r.section))
      display.Note("Erased registry key " + r.target + "\\" + r.section + ", as an earlier install left it");
  }
}

void WriteIniRegEntries(Services& services, const TStringList& entries, UninstallLog& log,
                        RunDisplay& display) {
  const String windows_dir = GetWindowsDir(services.files);
  display.SetStatus("Creating Registry Entries");
  display.Pump();
  for (const auto& entry : entries) {
    display.Pump();
    const IniRegRecord r = SplitIniRegRecord(entry.text);
    display.Advance();
    display.Pump();
    if (r.IsIni()) {
      log.Write(kFilesSection, windows_dir + "\\" + r.target);
      // A file this write creates is named before the write: one that breaks off part-way
      // leaves the file behind, and the removal must take it away too.
      const String file = ProfileFilePath(r.target, windows_dir);
      if (!services.files.FileExists(file)) log.Write(kInstalledFilesSection, file);
      TIniFile ini(services.profiles, r.target);
      ini.WriteString(r.section, r.ident, r.value);
      display.Note("INI " + file + " [" + r.section + "] " + r.ident + "=" + r.value);
      continue;
    }
    log.Write(kRegistrySection, r.target + "\\" + r.section);
    const bool local_machine = r.UnderLocalMachine();
    const RegRoot root = local_machine ? RegRoot::LocalMachine : RegRoot::CurrentUser;
    const String root_name = RegRootName(root);
    const String key = JoinKey(r.KeyBelowRoot(), r.section);
    // The keys this write creates are named first, so that the removal can take them once they
    // are empty again.
    String path;
    for (const String& part : SplitNonEmpty(key, "\\")) {
      path = JoinKey(path, part);
      if (!services.registry.KeyExists(root, path)) log.Write(kCreatedKeysSection, root_name + "\\" + path);
    }
    // Opened from the root directly: a registry INI accessor on the key's parent would first
    // create that below HKEY_CURRENT_USER, a key nothing removes later.
    TRegistry reg(services.registry);
    reg.SetRootKey(root);
    if (!reg.OpenKey("\\" + key, true))
      throw ERegistryException("Failed to create key " + (local_machine ? key : r.section));
    reg.WriteString(r.ident, r.value);
    display.Note("Registry " + root_name + "\\" + key + " " + r.ident + "=" + r.value);
  }
}

}  // namespace trevosa::install
