#include "setup/per_user_limits.h"

#include "setup/routines.h"
#include "setup/run_state.h"

namespace trevosa {

namespace {

// Stands for the installation directory while a line is resolved: no real path begins with it.
const char* const kInstallDirMark = "<InstallDir>\\";

}  // namespace

std::optional<String> PerUserFileLineProblem(const String& line, const String& windows_dir) {
  if (line.empty()) return std::nullopt;
  const String target = FileTarget(line, kInstallDirMark, windows_dir);
  // Every shared folder lies on the Windows drive; a line without any directory word names
  // no folder of the machine.
  if (StartsWith(target, kInstallDirMark) || !StartsWith(UpperCaseAZ(target), UpperCaseAZ(windows_dir.substr(0, 3))))
    return std::nullopt;
  return "places " + target + " in a folder all users share";
}

std::optional<String> PerUserIniRegProblem(const String& record, const String& windows_dir) {
  String rest = record;
  const String target = SplitFirst(rest, ',');
  const String section = SplitFirst(rest, ',');
  const String upper = UpperCaseAZ(target);
  if (upper.find(".INI") != String::npos)
    return "writes the INI file " + windows_dir + "\\" + target + ", in the Windows directory";
  if (upper.find("HKEY_LOCAL_MACHINE") != String::npos)
    return "writes the registry key " + target + (section.empty() ? "" : "\\" + section) + ", below HKEY_LOCAL_MACHINE";
  return std::nullopt;
}

std::optional<String> PerUserProblem(const TStringList& install_file_list, const TStringList& ini_reg_entries,
                                     const String& windows_dir) {
  for (const auto& entry : install_file_list)
    if (auto problem = PerUserFileLineProblem(entry.text, windows_dir)) return problem;
  for (const auto& entry : ini_reg_entries)
    if (auto problem = PerUserIniRegProblem(entry.text, windows_dir)) return problem;
  return std::nullopt;
}

}  // namespace trevosa
