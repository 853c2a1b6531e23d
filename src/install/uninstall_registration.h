// The entry in the system's list of removable software.
#pragma once

#include <cstdint>
#include <optional>

#include "install/run_display.h"
#include "platform/services.h"
#include "setup/install_scope.h"
#include "setup/registration_lookup.h"

namespace trevosa::install {

// The application's Uninstall key with its root, as the run log and tools name it:
// "HKEY_LOCAL_MACHINE\Software\...\uninstall\Title" (HKEY_CURRENT_USER per user).
String RegistrationKeyName(const String& title, InstallScope scope = InstallScope::Machine);

// What the entry tells about the installed application.
struct UninstallEntry {
  String title;
  String install_dir;  // with trailing backslash
  std::optional<String> display_version;
  std::optional<String> publisher;
  String icon_file;  // file name of an icon in install_dir; empty: the installed setup program
  uint64_t installed_bytes = 0;  // of the files the install wrote
  InstallScope scope = InstallScope::Machine;
};

// The command that starts the installed copy of the setup program as the uninstaller: the
// program's path in quotes, so that a blank in it cannot start another program, then the title.
// A per-user install's command says so (/CURRENTUSER), so that its removal looks for the
// registration of the user, not one of the same title for all users.
// A title with a quote, or with a word the program would take for one of its switches ("/S"),
// goes as one quoted word: split by Windows, it would give the program another title.
String UninstallCommand(const String& install_dir, const String& title, InstallScope scope = InstallScope::Machine);

// Why an install cannot register title, so that its removal finds it again ("its title holds a
// backslash, ..."); nothing when it can. An empty one would name the list of installed programs
// itself, a backslash a key further down; a title that is a switch cannot be given as a title.
std::optional<String> UnregistrableTitle(const String& title);

// Appended to UninstallString for QuietUninstallString: a removal without questions.
inline constexpr const char* kQuietSwitch = "/VERYSILENT";

// "YYYYMMDD", the form of InstallDate.
String InstallDateText(const LocalDateTime& date);

// Writes the Uninstall key of the title below the root of the entry's scope, creating it: DisplayName, UninstallString,
// QuietUninstallString, DisplayIcon, InstallLocation, EstimatedSize (kilobytes, rounded up), InstallDate (today),
// NoModify and NoRepair; DisplayVersion and Publisher only when configured. Values of an
// earlier install that this one does not write stay. False, with nothing written, when the key
// cannot be opened: an application no one could remove is no installed application.
bool RegisterUninstall(Services& services, const UninstallEntry& entry, RunDisplay& display);

}  // namespace trevosa::install
