// The configured INI and registry entries (install.cfg [INI\Registry]): clearing what an
// earlier install left, writing them, and erasing a logged registry path.
//
// A record is "Target,Section,Ident,Value". Target is an INI file name (relative to the
// Windows directory) when it holds ".INI" in any letter case; otherwise it is a registry path
// "ROOT\key path", under HKEY_LOCAL_MACHINE when it names that root in any letter case and
// under HKEY_CURRENT_USER otherwise.
#pragma once

#include "base/string_list.h"
#include "install/path_set.h"
#include "install/previous_install.h"
#include "install/run_display.h"
#include "install/uninstall_log.h"
#include "platform/services.h"

namespace trevosa::install {

struct IniRegRecord {
  String target, section, ident, value;
  bool IsIni() const;
  bool UnderLocalMachine() const;
  // The key path below the root: Target without its root name and backslash.
  String KeyBelowRoot() const;
};

// Four splits at the first remaining comma; text after a fourth comma is dropped.
IniRegRecord SplitIniRegRecord(const String& record);

// Deletes, with everything below it, the key a [Registry] path of the uninstall log names
// ("HKEY_LOCAL_MACHINE\Software\Acme\Tool"). A root name other than HKEY_LOCAL_MACHINE means
// HKEY_CURRENT_USER; a path without a root name is read below HKEY_CURRENT_USER; a path that is
// only a root name erases nothing. A missing key is no error. True when a key was deleted.
bool EraseRegistryPath(Services& services, const String& path);

// Before the records are written: deletes each record's INI file in the Windows directory when
// it is one that an earlier install of this application created (from the old log's
// [Installed Files]); any other existing INI file is the user's and stays. Erases a record's
// registry key Target\Section only when the earlier install created it ([Created Keys]): a
// key that was there before belongs to others too, and keeps every value.
void EraseOldEntries(Services& services, const TStringList& entries, const PreviousInstall& earlier,
                     RunDisplay& display);

// Writes every record and logs it: [Files] W\Target for an INI record, [Registry]
// Target\Section for a registry record, and [Installed Files] for an INI file the write
// created. Errors are not caught: "Unable to write to <file>", "Failed to create key <key>".
void WriteIniRegEntries(Services& services, const TStringList& entries, UninstallLog& log,
                        RunDisplay& display);

}  // namespace trevosa::install
