// Program start: the application title, the uninstall-title lookup and the run mode, decided
// before the setup window is created.
#pragma once

#include <optional>
#include <vector>

#include "platform/services.h"
#include "ui/display_screen.h"

namespace trevosa::app {

inline constexpr const char* kInstallTitle = "Trevosa";
inline constexpr const char* kUninstallTitle = "Trevosa - Uninstaller";

// With arguments: looks their joined text up as an application title below the Uninstall key
// (RegisteredTitle: runs of blanks and letter case aside) and changes to the installed
// directory its UninstallString names. The Uninstall key of all users is looked in first, then
// the current user's; /CURRENTUSER or /ALLUSERS names the one to look in. A missing entry, or a
// directory that cannot be entered, leaves the current directory as it was.
void ResolveUninstallTitle(Services& services, const std::vector<String>& args, const SetupSwitches& switches = {});

struct ProgramStart {
  String title;  // the application title the platform shows for the program
  ui::StartInfo start;
  // The box's text when the switches ask for a scope the distribution does not offer.
  std::optional<String> scope_refusal;
};

// The steps before the window exists: the switches taken out of args, then with the rest the
// title, uninstall-title lookup, start directory, mode and scope. With /? only the switches are set.
// program_file: the program's own file, which may carry the setup files (empty: setup.exe in
// the source directory).
ProgramStart StartProgram(Services& services, const std::vector<String>& args, const String& program_file = {});

// For whom the run installs or removes: a removal works on the scope its uninstall log records;
// an install chooses with the switches among what the distribution's install.cfg offers (the
// one beside the program, or in the source directory the command line names, or the one the
// program carries).
void ChooseRunScope(Services& services, ProgramStart& start, const String& program_file = {});

}  // namespace trevosa::app
