// Program start: the application title, the uninstall-title lookup and the run mode, decided
// before the setup window is created.
#pragma once

#include <vector>

#include "platform/services.h"
#include "ui/display_screen.h"

namespace trevosa::app {

inline constexpr const char* kInstallTitle = "Trevosa";
inline constexpr const char* kUninstallTitle = "Trevosa - Uninstaller";
// The Uninstall key of an application is this key followed by its title.
inline constexpr const char* kUninstallKeyPrefix = "Software\\Microsoft\\Windows\\currentversion\\uninstall\\";
// Its presence in the start directory chooses uninstall mode.
inline constexpr const char* kUninstallLogName = "uninstaller.cfg";

// The installed directory an UninstallString names: the directory part of the program path,
// quoted ("C:\Program Files\Acme\setup.exe" Acme) or not (C:\Acme\setup.exe Acme). Empty when
// the value names no directory.
String UninstallCommandDirectory(const String& command);

// With arguments: looks their joined text up as an application title below the Uninstall key
// and changes to the installed directory its UninstallString names. A missing entry, or a
// directory that cannot be entered, leaves the current directory as it was.
void ResolveUninstallTitle(Services& services, const std::vector<String>& args);

struct ProgramStart {
  String title;  // the application title the platform shows for the program
  ui::StartInfo start;
};

// The steps before the window exists: title, uninstall-title lookup, start directory and mode.
ProgramStart StartProgram(Services& services, const std::vector<String>& args);

}  // namespace trevosa::app
