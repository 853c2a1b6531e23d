// The shortcut phase's entries in the uninstall log: the chain of program folders and, per
// record, every folder and .lnk file TShortcuts may create for it.
#pragma once

#include "base/string_list.h"
#include "install/shortcuts.h"
#include "install/uninstall_log.h"

namespace trevosa::install {

// Adds folder and each of its parents to chain, the innermost first, then the outermost once
// more: A\B\C adds A\B\C, A\B, A, A. The chain grows over all records of one install, so the
// log lists a folder again after each folder nested in it.
void ExtendFolderChain(TStringList& chain, const String& folder);

// Logs, in this order: the chain below the Start menu; the direct Start menu, desktop and
// Quick Launch shortcuts the record asks for; the chain and the folder shortcut below the
// desktop and the Start menu when their folder options are set; the chain and the folder
// shortcut below Programs always.
void LogShortcutRecord(UninstallLog& log, const TStringList& chain, const TShortcuts& shortcut,
                       const ShellFolders& g);

}  // namespace trevosa::install
