/*
 * Turns a finished SimulationReport into text or into JSON. SimulationText passes one string
 * through the Add helpers, each of which appends its part, so the order of the calls is the order
 * of the report. SimulationJson builds its parts from the inside out and puts them into a document
 * that keeps keys in insertion order, converting Latin-1 texts to UTF-8 on the way. Both give a
 * run's log only when RunSucceeded refuses the run, and both must tell apart a removal that ran,
 * one that could not be started and one that had no install to remove.
 */
#include "tools/simulation_output.h"

#include <nlohmann/json.hpp>

#include "setup/run_state.h"
#include "tools/json_text.h"

namespace trevosa::tool {

namespace {

using Json = nlohmann::ordered_json;

// The number is kept beside the word, so a code outside the four named here still shows its value
// after "unknown" is chosen.
String ExitCodeText(int code) {
  const char* meaning = code == kExitSuccess          ? "success"
                        : code == kExitCancelled      ? "cancelled"
                        : code == kExitFailed         ? "failed"
                        : code == kExitRestartNeeded  ? "restart needed"
                                                      : "unknown";
  return std::to_string(code) + " (" + meaning + ")";
}

// A key's default value has an empty name, which would otherwise leave a gap at the start of the
// line.
String ValueName(const String& name) { return name.empty() ? String("(Default)") : name; }

// "name type data", the value's name and data as Regedit shows them.
String ValueText(const RegistryValue& v) {
  return ValueName(v.name) + " " + v.type + " " + (v.data.empty() ? String("(empty)") : v.data);
}

// "Title (count):", every list shown even when empty, so that a reader sees it was looked at.
template <typename List>
String Heading(const char* title, const List& list) {
  return String(title) + " (" + std::to_string(list.size()) + "):\n";
}

// `out` is appended to, not replaced. A restart to follow counts as success in RunSucceeded, so
// such a run shows its exit code but no log lines.
void AddRun(String& out, const char* what, const ProgramRun& run) {
  out += String(what) + ": " + run.command + "\n";
  out += "  from " + run.current_dir + ", exit code " + ExitCodeText(run.exit_code) + "\n";
  // The run log tells why a run failed; the lists below tell what a good one did.
  if (!RunSucceeded(run))
    for (const String& line : run.log) out += "  | " + line + "\n";
}

void AddFiles(String& out, const SimulationReport& r) {
  // Summed in 64 bits before anything is printed, because the total stands in the heading above
  // the list.
  uint64_t total = 0;
  for (const InstalledFile& f : r.files) total += f.size;
  out += "\nFiles written (" + std::to_string(r.files.size()) + ", " + std::to_string(total) + " bytes):\n";
  for (const InstalledFile& f : r.files) {
    const String size = std::to_string(f.size);
    // Right-aligns the size in ten columns: 532 gets seven spaces in front. The test comes before
    // the subtraction because size() is unsigned: for eleven digits, 10 - 11 would wrap to a huge
    // count of spaces.
    out += "  " + String(size.size() < 10 ? 10 - size.size() : 0, ' ') + size + "  " + f.path +
           (f.replaced ? "  (replaced a file that was there)" : "") + "\n";
  }
  out += "\n" + Heading("Folders created", r.directories);
  for (const String& d : r.directories) out += "  " + d + "\n";
}

void AddShortcuts(String& out, const SimulationReport& r) {
  out += "\n" + Heading("Shortcuts", r.shortcuts);
  for (const InstalledShortcut& s : r.shortcuts) {
    // A file the reader refused has no target or icon to show, so the reason takes their place and
    // the rest of the entry is skipped.
    if (!s.unreadable.empty()) {
      out += "  " + s.path + ": not a readable shortcut (" + s.unreadable + ")\n";
      continue;
    }
    // A shortcut without an icon location shows its target's own icon. The index is left out then,
    // as it counts icons within the named file.
    const String icon = s.icon_location.empty() ? String("(the target's)")
                                                : s.icon_location + "," + std::to_string(s.icon_index);
    out += "  " + s.path + "\n    -> " + s.target + (s.arguments.empty() ? "" : " " + s.arguments) + "\n";
    out += "    working directory: " + s.working_directory + "\n    icon: " + icon + "\n";
  }
}

void AddValues(String& out, const SimulationReport& r) {
  out += "\n" + Heading("INI values", r.ini_values);
  for (const IniValue& v : r.ini_values)
    out += "  " + v.file + " [" + v.section + "] " + v.key + "=" + v.value + "\n";
  out += "\n" + Heading("Registry keys created", r.registry_keys);
  for (const String& k : r.registry_keys) out += "  " + k + "\n";
  out += "\n" + Heading("Registry values", r.registry_values);
  for (const RegistryValue& v : r.registry_values) out += "  " + v.key + "\n    " + ValueText(v) + "\n";
  out += "\nAdd/Remove entry: " + (r.add_remove_key.empty() ? String("none") : r.add_remove_key) + "\n";
  for (const RegistryValue& v : r.add_remove_values) {
    // A value in a key below the entry is shown with its path relative to the entry: for entry K,
    // value V of K\Sub reads Sub\V. The + 1 skips the backslash between them. Only lengths are
    // compared, so this relies on each of these keys being the entry itself or lying below it.
    const bool below = v.key.size() > r.add_remove_key.size();
    out += "  " + (below ? v.key.substr(r.add_remove_key.size() + 1) + "\\" : String()) + ValueText(v) + "\n";
  }
}

void AddInstalled(String& out, const SimulationReport& r) {
  // When these lists are empty, one sentence replaces the whole run of empty headings; otherwise
  // the headings appear even with a count of 0.
  if (r.files.empty() && r.directories.empty() && r.shortcuts.empty() && r.registry_keys.empty() &&
      r.registry_values.empty() && r.add_remove_key.empty() && r.removed_by_install.empty()) {
    out += "\nThe install changed nothing on the machine.\n";
    return;
  }
  AddFiles(out, r);
  AddShortcuts(out, r);
  AddValues(out, r);
  // Unlike the lists above, this one has no heading when it is empty.
  if (!r.removed_by_install.empty()) {
    out += "\n" + Heading("Removed by the install", r.removed_by_install);
    for (const String& what : r.removed_by_install) out += "  " + what + "\n";
  }
}

// Three cases: the removal ran, its registered command could not be started, or the install
// failed. The first two go on to the leftovers, so whatever is still on the machine is listed even
// when no uninstall ran. The third returns early, since there was no removal to judge.
void AddLeftovers(String& out, const SimulationReport& r) {
  out += "\n";
  if (r.uninstall) {
    AddRun(out, "Uninstall", *r.uninstall);
  } else if (!r.uninstall_not_run.empty()) {
    out += "Uninstall: not run: " + r.uninstall_not_run + "\n";
  } else {
    out += "Uninstall: not run, the install failed\n";
    return;
  }
  if (r.leftovers.empty()) {
    out += "\nLeft after the uninstall: nothing\n";
    return;
  }
  out += "\n" + Heading("Left after the uninstall", r.leftovers);
  for (const Leftover& l : r.leftovers) {
    // "left" is the plain case and goes unmarked. Only the other kinds of difference are named, as
    // in "file C:\App\a.ini (changed)".
    out += "  " + l.kind + " " + l.path + (l.change == "left" ? "" : " (" + l.change + ")") + "\n";
    out += "    why: " + l.reason + "\n";
  }
}

// The conversion is needed because dump throws on a string that is not valid UTF-8, which a
// Latin-1 byte above 0x7F usually is not. Starting from Json::array() makes an empty list come out
// as [] and not as null.
Json TextsJson(const std::vector<String>& texts) {
  Json list = Json::array();
  for (const String& text : texts) list.push_back(Latin1ToUtf8(text));
  return list;
}

Json RunJson(const ProgramRun& run) {
  Json j = {{"command", Latin1ToUtf8(run.command)},
            {"current_directory", Latin1ToUtf8(run.current_dir)},
            {"exit_code", run.exit_code}};
  // The "log" key is absent after a successful run, so a reader of the JSON must not count on it.
  if (!RunSucceeded(run)) j["log"] = TextsJson(run.log);
  return j;
}

Json ValueJson(const RegistryValue& v) {
  // The type is passed on unconverted, which works as long as type names are plain ASCII, like
  // "REG_SZ".
  return {{"key", Latin1ToUtf8(v.key)}, {"name", Latin1ToUtf8(v.name)}, {"type", v.type}, {"data", Latin1ToUtf8(v.data)}};
}

Json ShortcutJson(const InstalledShortcut& s) {
  Json link = {{"path", Latin1ToUtf8(s.path)}};
  // An unreadable shortcut has just "path" and "unreadable"; a readable one has the target fields
  // and no "unreadable". The presence of that key tells the two apart.
  if (!s.unreadable.empty()) {
    link["unreadable"] = Latin1ToUtf8(s.unreadable);
    return link;
  }
  link["target"] = Latin1ToUtf8(s.target);
  link["arguments"] = Latin1ToUtf8(s.arguments);
  link["working_directory"] = Latin1ToUtf8(s.working_directory);
  link["icon_location"] = Latin1ToUtf8(s.icon_location);
  link["icon_index"] = s.icon_index;
  return link;
}

Json InstalledJson(const SimulationReport& r) {
  // Each list starts as an explicit array: a default-made Json is null and would be printed as
  // null when nothing is added.
  Json files = Json::array(), links = Json::array(), ini = Json::array(), values = Json::array(),
       add_remove = Json::array();
  for (const InstalledFile& f : r.files)
    files.push_back({{"path", Latin1ToUtf8(f.path)}, {"size", f.size}, {"replaced", f.replaced}});
  for (const InstalledShortcut& s : r.shortcuts) links.push_back(ShortcutJson(s));
  for (const IniValue& v : r.ini_values)
    ini.push_back({{"file", Latin1ToUtf8(v.file)}, {"section", Latin1ToUtf8(v.section)},
                   {"key", Latin1ToUtf8(v.key)}, {"value", Latin1ToUtf8(v.value)}});
  for (const RegistryValue& v : r.registry_values) values.push_back(ValueJson(v));
  for (const RegistryValue& v : r.add_remove_values) add_remove.push_back(ValueJson(v));
  return {{"files", files},
          {"directories", TextsJson(r.directories)},
          {"shortcuts", links},
          {"ini_values", ini},
          {"registry_keys", TextsJson(r.registry_keys)},
          {"registry_values", values},
          {"add_remove_key", Latin1ToUtf8(r.add_remove_key)},
          {"add_remove_values", add_remove},
          {"removed", TextsJson(r.removed_by_install)}};
}

}  // namespace

std::string SimulationText(const SimulationReport& r) {
  String out;
  out += "Distribution: " + r.distribution + ", placed at " + r.source_dir + "\n";
  out += "Title: " + (r.title.empty() ? String("(none)") : r.title) + "\n";
  out += "Installation directory: " + (r.install_dir.empty() ? String("(none registered)") : r.install_dir) + "\n";
  AddRun(out, "Install", r.install);
  AddInstalled(out, r);
  AddLeftovers(out, r);
  out += "\nExit code: " + ExitCodeText(r.exit_code) + "\n";
  return out;
}

std::string SimulationJson(const SimulationReport& r) {
  Json doc = {{"distribution", Latin1ToUtf8(r.distribution)},
              {"source_directory", Latin1ToUtf8(r.source_dir)},
              {"title", Latin1ToUtf8(r.title)},
              {"install_directory", Latin1ToUtf8(r.install_dir)},
              {"install", RunJson(r.install)},
              {"installed", InstalledJson(r)}};
  // "uninstall" is present in every document, as an object or as null. With null,
  // "uninstall_not_run" gives the reason if the command could not be started; without that key the
  // install had failed.
  if (r.uninstall) {
    doc["uninstall"] = RunJson(*r.uninstall);
  } else {
    doc["uninstall"] = nullptr;
    if (!r.uninstall_not_run.empty()) doc["uninstall_not_run"] = Latin1ToUtf8(r.uninstall_not_run);
  }
  Json left = Json::array();
  for (const Leftover& l : r.leftovers)
    left.push_back({{"change", l.change}, {"kind", l.kind}, {"path", Latin1ToUtf8(l.path)}, {"reason", Latin1ToUtf8(l.reason)}});
  doc["leftovers"] = left;
  // The code of the whole simulation, which can differ from the "exit_code" inside "install" when
  // the removal ended with one that is not 0.
  doc["exit_code"] = r.exit_code;
  return doc.dump(2) + "\n";
}

}  // namespace trevosa::tool
