// Program start: the application title, the uninstall-title lookup and the run mode, decided
// before the setup window is created.
#pragma once

#include <vector>

#include "platform/services.h"
#include "ui/display_screen.h"

namespace trevosa::app {

inline constexpr const char* kInstallTitle = "Trevosa";
inline constexpr const char* kUninstallTitle = "Trevosa - Uninstaller";

// With arguments: looks their joined text up as an application title below the Uninstall key
// (RegisteredTitle: runs of blanks and letter case aside) and changes to the installed
// directory its UninstallString names. A missing entry, or a directory that cannot be entered,
// leaves the current directory as it was.
void ResolveUninstallTitle(Services& services, const std::vector<String>& args);

struct ProgramStart {
  String title;  // the application title the platform shows for the program
  ui::StartInfo start;
};

// The steps before the window exists: the switches taken out of args, then with the rest the
// title, uninstall-title lookup, start directory and mode. With /? only the switches are set.
ProgramStart StartProgram(Services& services, const std::vector<String>& args);

}  // namespace trevosa::app
