// An earlier install of an application, known by the uninstall log it left in its folder.
#pragma once

#include "platform/file_system.h"
#include "platform/portable/ini_text.h"

namespace trevosa {

// Whether the uninstall log's text is that of an install titled title.
bool LogNamesTitle(const IniText& log, const String& title);

// Whether dir (with trailing backslash) holds an install titled title: its uninstall log names
// it. A log that cannot be read names nothing.
bool HoldsInstallOf(FileSystem& files, const String& dir, const String& title);

}  // namespace trevosa
