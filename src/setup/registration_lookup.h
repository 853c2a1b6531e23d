// An application's entry in the system's list of removable software, as the programs that read
// it find it: the installed folder its registered command names.
#pragma once

#include "platform/services.h"

namespace trevosa {

namespace install {
// Below HKEY_LOCAL_MACHINE, or HKEY_CURRENT_USER for a per-user install.
inline constexpr const char* kUninstallKey = "\\Software\\Microsoft\\Windows\\currentversion\\uninstall\\";
}  // namespace install

// The UninstallString registered for title below root; empty when the key or a string value is missing.
String RegisteredUninstallString(Services& services, const String& title, RegRoot root = RegRoot::LocalMachine);

// The installed directory an UninstallString names: the directory part of its program path.
// The install writes the path in quotes ("C:\Program Files\Acme\setup.exe" Title); a value
// without quotes is cut at its last backslash or colon.
String UninstallStringDirectory(const String& value);

}  // namespace trevosa
