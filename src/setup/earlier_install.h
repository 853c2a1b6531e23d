// An earlier install of an application, known by the uninstall log it left in its folder.
#pragma once

#include <optional>

#include "platform/file_system.h"
#include "platform/services.h"
#include "platform/portable/ini_text.h"

namespace trevosa {

// Whether the uninstall log's text is that of an install titled title.
bool LogNamesTitle(const IniText& log, const String& title);

// Whether dir (with trailing backslash) holds an install titled title: its uninstall log names
// it. A log that cannot be read names nothing.
bool HoldsInstallOf(FileSystem& files, const String& dir, const String& title);

// The folder (with trailing backslash) of the install of title that its Add/Remove entry below
// root names, when the uninstall log there names that title: where the application is installed,
// and where an install of it goes again. Nothing without an entry, or when its folder no longer
// holds the install.
std::optional<String> RegisteredInstallOf(Services& services, const String& title, RegRoot root);

// For a dir (with trailing backslash) that holds no earlier install of this application: the
// first name there of those Setup keeps for its own files in an installation folder (its
// program, uninstall log, journal and backup folder). The install would take the place of
// what is there, and its removal would take it away; a setup.exe that is the same as
// own_setup, this program left by an earlier removal, is no one else's.
std::optional<String> OwnNameTakenIn(FileSystem& files, const String& dir, const String& own_setup);

}  // namespace trevosa
