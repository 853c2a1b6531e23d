// The entry in the system's list of removable software.
#pragma once

#include "install/run_display.h"
#include "platform/services.h"

namespace trevosa::install {

// Below HKEY_LOCAL_MACHINE.
inline constexpr const char* kUninstallKey = "\\Software\\Microsoft\\Windows\\currentversion\\uninstall\\";

// The command that starts the installed copy of the setup program as the uninstaller: the
// program's path in quotes, so that a blank in it cannot start another program, then the title.
String UninstallCommand(const String& install_dir, const String& title);

// Writes DisplayName = title and UninstallString = UninstallCommand into the Uninstall key of
// title, creating it; when the key cannot be opened nothing is written or reported.
// install_dir ends with a backslash.
void RegisterUninstall(Services& services, const String& install_dir, const String& title,
                       RunDisplay& display);

}  // namespace trevosa::install
