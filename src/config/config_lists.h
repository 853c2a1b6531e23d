// The work lists install.cfg and finstall.cfg fill: autoexec lines, INI and registry
// entries, programs to launch, shortcut records, and the file list.
#pragma once

#include "platform/file_system.h"
#include "setup/registry.h"
#include "setup/run_state.h"

namespace trevosa::config {

// Entries of [INI\Registry] read at most; "Count" beyond it is cut (each missing key would
// add an empty entry, so an absurd count would exhaust memory).
inline constexpr int32_t kMaxIniRegEntries = 4096;

// AutoexecLines, IniRegEntries (appended to), LaunchList (as paths inside WorkDir) and
// DesktopEntries, in this order.
void ReadConfigLists(const TIniFile& ini, TRunState& state);

// Replaces InstallFileList by the lines of dir + "finstall.cfg"; without that file the list
// stays as it was. Throws when the file is there and cannot be read.
void LoadInstallFileList(FileSystem& files, const String& dir, TRunState& state);

}  // namespace trevosa::config
