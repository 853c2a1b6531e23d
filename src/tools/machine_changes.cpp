/*
 * Captures a simulated machine's files, registry and INI texts at one moment and turns the
 * differences between two moments into report rows. A snapshot difference is a sign, a space and
 * an entry name; NameOfEntry splits that name into kind and Windows path, and entries with an
 * empty kind or an ignored path are dropped. Registry and INI values are compared through their
 * own parsed forms. DescribeInstall needs report.add_remove_key filled beforehand and reads
 * shortcuts and file sizes from the machine's folder, so it must run before anything changes the
 * machine again.
 */
#include "tools/machine_changes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/host_files.h"
#include "platform/portable/ini_text.h"
#include "platform/shell_link_format.h"

namespace trevosa::tool {

namespace fs = std::filesystem;

namespace {

bool IsIniFile(const String& path) { return EndsWith(UpperCaseAZ(path), ".INI"); }
bool IsLinkFile(const String& path) { return EndsWith(UpperCaseAZ(path), ".LNK"); }

// "c/A/b" -> "C:\A\b"; a first component that is no drive letter is the machine's own.
std::optional<String> WindowsPathOf(const String& relative) {
  const size_t slash = relative.find('/');
  // Without a slash the whole text is the first component: "c" becomes "C:\", while "registry.reg"
  // gives nothing.
  const String drive = relative.substr(0, slash);
  if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0]))) return std::nullopt;
  String path = String(1, UpperAZ(drive[0])) + ":\\";
  if (slash != String::npos) path += relative.substr(slash + 1);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

String TypeName(uint32_t type) {
  switch (type) {
    case REG_TYPE_SZ: return "REG_SZ";
    case REG_TYPE_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_TYPE_BINARY: return "REG_BINARY";
    case REG_TYPE_DWORD: return "REG_DWORD";
    default: return "type " + std::to_string(type);
  }
}

String DataText(const RegValue& value) {
  if (value.type == REG_TYPE_SZ) return value.data;
  if (value.type == REG_TYPE_EXPAND_SZ) {
    // Zero bytes at the end of the data are cut, so that they do not end up in the report's text.
    String text = value.data;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
  }
  // The number is stored lowest byte first, so the loop runs from byte 3 down: 10 01 00 00 gives
  // 0x110, shown as 272. A DWORD of another size falls through to the hex form.
  if (value.type == REG_TYPE_DWORD && value.data.size() == 4) {
    uint32_t d = 0;
    for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
    return std::to_string(d);
  }
  String hex;
  for (unsigned char c : value.data) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", c);
    hex += (hex.empty() ? "" : " ") + String(byte);
  }
  return hex;
}

// The key at path (names compared without regard to case); stored, when given, takes its path
// with the names as the registry keeps them.
const sim::RegKey* FindKey(const sim::RegTree& tree, const String& path, String* stored = nullptr) {
  const std::vector<String> names = sim::SplitKeyPath(path);
  if (names.empty()) return nullptr;
  // Only these two roots are searched; a path under another root finds nothing.
  const sim::RegKey* key = SameTextAZ(names[0], tree.local_machine.name)  ? &tree.local_machine
                           : SameTextAZ(names[0], tree.current_user.name) ? &tree.current_user
                                                                          : nullptr;
  String kept = key ? key->name : String();
  for (size_t i = 1; key && i < names.size(); ++i) {
    key = key->Find(names[i]);
    if (key) kept += "\\" + key->name;
  }
  // The caller's string is left untouched when the key is not found.
  if (key && stored) *stored = kept;
  return key;
}

bool SameOrBelow(const String& key, const String& parent) {
  const String k = UpperCaseAZ(key), p = UpperCaseAZ(parent);
  // The added backslash keeps a sibling out: "K\App2" starts with "K\App" but is not below it.
  return k == p || StartsWith(k, p + "\\");
}

// Keys of after that before lacks, and values of after that before lacks or holds otherwise.
void RegistryChanges(const sim::RegKey& key, const String& path, const sim::RegTree& before,
                     const String& uninstall_key, SimulationReport& report) {
  // A key that is new has no old counterpart, so each of its values counts as new too. The walk
  // follows the later tree only, hence deleted keys and values are not reported here.
  const sim::RegKey* old = FindKey(before, path);
  const bool add_remove = !uninstall_key.empty() && SameOrBelow(path, uninstall_key);
  // New keys of the Add/Remove entry are not listed as keys; their values go to a list of their
  // own.
  if (!old && !add_remove) report.registry_keys.push_back(path);
  for (const auto& [name, value] : key.values) {
    const RegValue* was = old ? old->Value(name) : nullptr;
    if (was && *was == value) continue;
    RegistryValue v{path, name, TypeName(value.type), DataText(value)};
    (add_remove ? report.add_remove_values : report.registry_values).push_back(v);
  }
  for (const auto& sub : key.subkeys) RegistryChanges(*sub, path + "\\" + sub->name, before, uninstall_key, report);
}

InstalledShortcut ReadShortcut(const String& path, const fs::path& host) {
  InstalledShortcut s;
  s.path = path;
  try {
    // Decoding comes before the first assignment, so a link that cannot be decoded keeps just its
    // path and the reason.
    const ShellLinkFile file = DecodeShellLink(ReadHostFile(host).value_or(String()));
    s.target = file.link.target;
    s.arguments = file.arguments;
    s.working_directory = file.link.working_directory;
    s.icon_location = file.link.icon_location;
    s.icon_index = file.link.icon_index;
  } catch (const EShellLinkFormat& e) {
    s.unreadable = e.what();
  }
  return s;
}

// Values of the INI text after that the text before lacks or holds otherwise, in file order.
void IniChanges(const String& file, const String& before, const String& after, std::vector<IniValue>& out) {
  const IniText old(before), now(after);
  for (const String& section : now.SectionNames())
    for (const String& key : now.KeyNames(section)) {
      const std::optional<String> value = now.Get(section, key);
      // A key the old text lacks gives an empty optional, which differs from any value, even an
      // empty one.
      if (value && old.Get(section, key) != value) out.push_back({file, section, key, *value});
    }
}

}  // namespace

EntryName NameOfEntry(const String& entry) {
  auto host = [&](const String& kind, String relative) -> EntryName {
    // Folder entries end in a slash: "c/A/" is cut to "c/A" before it is translated, and
    // host_relative keeps that form.
    if (!relative.empty() && relative.back() == '/') relative.pop_back();
    const std::optional<String> path = WindowsPathOf(relative);
    if (!path) return {};
    return {kind, kind == "folder" ? ExcludeTrailingBackslash(*path) : *path, relative};
  };
  if (StartsWith(entry, "file ")) return host("file", entry.substr(5));
  if (StartsWith(entry, "dir ")) return host("folder", entry.substr(4));
  // Five characters of "key [" and the closing bracket make six: "key [HKEY\K]" has 12 characters,
  // so 6 are taken, "HKEY\K".
  if (StartsWith(entry, "key [") && EndsWith(entry, "]")) return {"key", entry.substr(5, entry.size() - 6), ""};
  if (StartsWith(entry, "attributes ")) return {"attributes", entry.substr(11), ""};
  if (StartsWith(entry, "in use ")) return {"in use", entry.substr(7), ""};
  return {};
}

MachineState MachineState::Take(const sim::SimMachine& machine) {
  MachineState state;
  state.snapshot = sim::MachineSnapshot::Take(machine.dir());
  // A machine without a registry file is read as one with an empty registry.
  state.registry = sim::ParseRegedit4(ReadHostFile(machine.dir() / "registry.reg").value_or("REGEDIT4\r\n"));
  for (const auto& [entry, text] : state.snapshot.entries()) {
    // Texts are stored under the full entry name, "file " included, because DescribeInstall looks
    // them up by the name taken from a difference.
    const EntryName name = NameOfEntry(entry);
    if (name.kind == "file" && IsIniFile(name.path))
      state.ini_texts[entry] = ReadHostFile(machine.dir() / name.host_relative).value_or(String());
  }
  return state;
}

String NewSubkey(const MachineState& before, const MachineState& after, const String& parent) {
  String stored;
  const sim::RegKey* now = FindKey(after.registry, parent, &stored);
  const sim::RegKey* was = FindKey(before.registry, parent);
  // A parent missing afterwards means there is no new entry. If it was missing only before, its
  // first subkey counts as new; when several are new, the first in tree order is given.
  if (!now) return String();
  for (const auto& sub : now->subkeys)
    if (!was || !was->Find(sub->name)) return stored + "\\" + sub->name;
  return String();
}

void DescribeInstall(const MachineState& before, const MachineState& after, const sim::SimMachine& machine,
                     const std::set<String>& ignored, SimulationReport& report) {
  for (const String& difference : sim::Differences(before.snapshot, after.snapshot)) {
    const char sign = difference[0];
    const String entry = difference.substr(2);
    const EntryName name = NameOfEntry(entry);
    // The ignored set holds upper-case paths, so the path must be converted before the lookup.
    if (name.kind.empty() || ignored.count(UpperCaseAZ(name.path))) continue;
    if (sign == '-') {
      report.removed_by_install.push_back(name.kind + " " + name.path);
      continue;
    }
    // Changed folders, and entries of the kinds key, attributes and in use, add nothing here
    // unless they were removed; added or changed registry content is collected from the trees
    // below.
    if (name.kind == "folder" && sign == '+') {
      report.directories.push_back(name.path);
    } else if (name.kind == "file") {
      const fs::path host = machine.dir() / name.host_relative;
      if (IsLinkFile(name.path)) {
        report.shortcuts.push_back(ReadShortcut(name.path, host));
        // A shortcut is listed as a shortcut only, not among the files as well.
        continue;
      }
      std::error_code ec;
      // With the error code this call does not throw; a file whose size cannot be read is listed
      // with size 0.
      const uintmax_t size = fs::file_size(host, ec);
      report.files.push_back({name.path, ec ? 0 : static_cast<uint64_t>(size), sign == '~'});
      if (IsIniFile(name.path)) {
        // An INI file the install created has no earlier text, so it is compared with an empty one
        // and all its values are reported.
        auto was = before.ini_texts.find(entry);
        auto now = after.ini_texts.find(entry);
        IniChanges(name.path, was == before.ini_texts.end() ? String() : was->second,
                   now == after.ini_texts.end() ? String() : now->second, report.ini_values);
      }
    }
  }
  for (const sim::RegKey* root : {&after.registry.local_machine, &after.registry.current_user})
    RegistryChanges(*root, root->name, before.registry, report.add_remove_key, report);
  auto by_path = [](const String& a, const String& b) { return UpperCaseAZ(a) < UpperCaseAZ(b); };
  // The walk lists a key before its subkeys, in tree order; sorting without regard to case gives a
  // fixed order by path. The sort must be stable so that values of one key keep their order.
  std::stable_sort(report.registry_keys.begin(), report.registry_keys.end(), by_path);
  std::stable_sort(report.registry_values.begin(), report.registry_values.end(),
                   [&](const RegistryValue& a, const RegistryValue& b) { return by_path(a.key, b.key); });
}

std::vector<Leftover> ChangesSince(const MachineState& before, const sim::MachineSnapshot& now,
                                   const std::set<String>& ignored) {
  std::vector<Leftover> out;
  for (const String& difference : sim::Differences(before.snapshot, now)) {
    const EntryName name = NameOfEntry(difference.substr(2));
    if (name.kind.empty() || ignored.count(UpperCaseAZ(name.path))) continue;
    const char sign = difference[0];
    // The reason stays empty until ExplainLeftovers fills it.
    out.push_back({sign == '+' ? "left" : sign == '~' ? "changed" : "removed", name.kind, name.path, ""});
  }
  return out;
}

}  // namespace trevosa::tool
