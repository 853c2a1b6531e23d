// What a distribution holds, worked out from its project before anything is written: the
// archives of the payload, install.cfg and finstall.cfg. Planning refuses, with a message naming
// the file, whatever would fail when the distribution is installed.
#pragma once

#include <optional>
#include <vector>

#include "author/distribution_project.h"
#include "author/folder_archive.h"
#include "platform/file_system.h"

namespace trevosa::author {

struct PlannedArchive {
  String template_text;            // "c:\Orbit\*.*"
  std::vector<FolderFile> files;   // in archive order
};

struct DistributionPlan {
  std::vector<PlannedArchive> archives;
  String install_cfg;    // the file's bytes
  String finstall_cfg;   // the file's bytes, lines ending in CR LF
  std::optional<std::filesystem::path> license;
  uint64_t seg_size = kFloppySegSize;
  TCompressionMethod method = coLZH5;
  // What will work but is likely not what the author meant.
  std::vector<String> warnings;
};

// The machine the checks assume: the installation directory install.cfg proposes, on drive C:
// with Windows in C:\WINDOWS. Paths must stay below the Win32 limit of 260 characters there.
inline constexpr const char* kCheckWindowsDir = "C:\\WINDOWS";
inline constexpr const char* kCheckWorkDir = "C:\\WINDOWS\\Temp\\trevosa_000000\\";
// A distribution that may be installed per user is checked in the user's Programs folder.
inline constexpr const char* kCheckUserProgramsDir =
    "C:\\Documents and Settings\\User\\Local Settings\\Application Data\\Programs\\";
inline constexpr size_t kMaxPathLength = 259;

// Throws EProjectError when the project cannot be built. A distribution that may be installed per
// user ([Setup Screen] Install Scope) is refused when it would write where only an administrator
// may (setup/per_user_limits.h).
DistributionPlan PlanDistribution(FileSystem& host, const DistributionProject& project);

}  // namespace trevosa::author
