/*
 * Attaches a reason to each leftover of a removal. KeptReasons takes reasons from the removal's
 * log lines and ReadInstallRecords takes names from the install's uninstall log; ExplainLeftovers
 * prefers the former and falls back on the latter. Paths are upper-cased as lookup keys, so letter
 * case does not matter.
 */
#include "tools/leftover_reasons.h"

#include <cctype>

#include "platform/portable/ini_text.h"
#include "setup/uninstall_log_sections.h"

namespace trevosa::tool {

namespace {

// The added backslash keeps C:\Apps from counting as below C:\App; a path is not below itself.
bool Below(const String& path, const String& parent) {
  return StartsWith(UpperCaseAZ(path), UpperCaseAZ(parent) + "\\");
}

// The names of the leftovers directly inside folder.
String HeldNames(const std::vector<Leftover>& leftovers, const String& folder) {
  String names;
  for (const Leftover& other : leftovers) {
    // Removed entries no longer occupy the folder, and registry entries never did.
    if (other.change == "removed" || (other.kind != "file" && other.kind != "folder")) continue;
    if (Below(other.path, folder) && other.path.find('\\', folder.size() + 1) == String::npos)
      names += (names.empty() ? "" : ", ") + ExtractFileName(other.path);
  }
  return names;
}

String ReasonFromRecords(const Leftover& left, const std::vector<Leftover>& leftovers, const LeftoverEvidence& e) {
  if (left.change != "left") return String();
  if (left.kind == "key") {
    for (const String& record : e.registry_records)
      if (Below(record, left.path))
        return "created on the way to " + record +
               ", which the install's uninstall log names; the removal deletes only the keys it names";
  } else if (left.kind == "folder") {
    const String held = HeldNames(leftovers, left.path);
    if (!held.empty()) return "not empty: it holds " + held;
  } else if (left.kind == "file" && e.have_install_log && !e.installed_files.count(UpperCaseAZ(left.path))) {
    return "the install's uninstall log does not name it";
  }
  // An empty result makes ExplainLeftovers use kNoReasonKnown.
  return String();
}

}  // namespace

std::map<String, String> KeptReasons(const std::vector<String>& log) {
  std::map<String, String> kept;
  for (const String& line : log) {
    if (!StartsWith(line, "Kept ")) continue;
    // The path is the first word that starts like a drive path or a registry root.
    size_t start = String::npos;
    // Index 5 is just past "Kept ", and the bound keeps line[i + 2] inside the line.
    for (size_t i = 5; i + 3 <= line.size(); ++i) {
      if (line[i - 1] != ' ') continue;
      const bool drive = std::isalpha(static_cast<unsigned char>(line[i])) && line[i + 1] == ':' && line[i + 2] == '\\';
      if (drive || StartsWith(UpperCaseAZ(line.substr(i, 5)), "HKEY_")) {
        start = i;
        break;
      }
    }
    // The space in ": " steps over the drive's own colon: "Kept file C:\App\a.txt: in use" gives
    // key C:\APP\A.TXT and reason "in use".
    const size_t colon = start == String::npos ? String::npos : line.find(": ", start);
    if (colon == String::npos) continue;
    kept[UpperCaseAZ(ExcludeTrailingBackslash(line.substr(start, colon - start)))] = line.substr(colon + 2);
  }
  return kept;
}

void ReadInstallRecords(const String& uninstall_log_text, LeftoverEvidence& evidence) {
  const IniText log(uninstall_log_text);
  evidence.registry_records = log.KeyNames(install::kRegistrySection);
  for (const String& file : log.KeyNames(install::kInstalledFilesSection))
    evidence.installed_files.insert(UpperCaseAZ(file));
  // Tells an install log that names no files from no log at all, where ReasonFromRecords must not
  // blame the log.
  evidence.have_install_log = true;
}

void ExplainLeftovers(std::vector<Leftover>& leftovers, const LeftoverEvidence& evidence) {
  for (Leftover& left : leftovers) {
    auto kept = evidence.kept.find(UpperCaseAZ(left.path));
    if (kept != evidence.kept.end()) {
      left.reason = kept->second;
      continue;
    }
    left.reason = ReasonFromRecords(left, leftovers, evidence);
    if (left.reason.empty()) left.reason = kNoReasonKnown;
  }
}

}  // namespace trevosa::tool
