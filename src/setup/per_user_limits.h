// What an install for the current user alone cannot do, having no administrator rights: place
// files in the folders every user shares (the Windows directory and its System, System32 and
// Fonts folders, Program Files, the drive root), write INI entries (their files lie in the
// Windows directory) or registry entries below HKEY_LOCAL_MACHINE. Such a distribution is
// refused when it is built, and such an install before it changes anything. So a per-user
// install never places a file that the SharedDLLs key would count.
#pragma once

#include <optional>

#include "base/string_list.h"

namespace trevosa {

// Why a finstall.cfg line cannot be installed per user ("places C:\WINDOWS\System\a.dll in a
// folder all users share"); nothing when it can.
std::optional<String> PerUserFileLineProblem(const String& line, const String& windows_dir);
// The same for an [INI\Registry] record, read as the install reads it: an INI entry when its
// target holds ".INI", else a registry entry, below HKEY_LOCAL_MACHINE when the target names
// that root (in any letter case).
std::optional<String> PerUserIniRegProblem(const String& record, const String& windows_dir);

// The first problem of the file list and the records, in that order.
std::optional<String> PerUserProblem(const TStringList& install_file_list, const TStringList& ini_reg_entries,
                                     const String& windows_dir);

}  // namespace trevosa
