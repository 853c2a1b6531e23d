/*
 * Turns one shortcut record into uninstall log entries, working from its options alone without
 * looking at the disk. The chain must already hold the record's folder, since LogShortcutRecord
 * only reads it.
 */
#include "install/shortcut_log.h"

#include "setup/uninstall_log_sections.h"

namespace trevosa::install {

void ExtendFolderChain(TStringList& chain, const String& folder) {
  chain.Add(folder);
  // A folder without a backslash is its own outermost parent, so it is added once, not twice.
  if (folder.find('\\') == String::npos) return;
  String current = folder;
  while (current.find('\\') != String::npos) {
    current.erase(current.rfind('\\'));
    chain.Add(current);
  }
  chain.Add(current);
}

void LogShortcutRecord(UninstallLog& log, const TStringList& chain, const TShortcuts& shortcut,
                       const ShellFolders& g) {
  const String link = shortcut.ProgramName + ".lnk";
  const String folder_link = shortcut.Folder + "\\" + link;
  // Shell folders end in a backslash, so names are appended directly: entry A gives the folder A
  // and the link A\x.lnk.
  auto log_folder = [&](const String& shell_folder) {
    for (const auto& c : chain) log.Write(kFolderSection, shell_folder + c.text);
    log.Write(kFilesSection, shell_folder + folder_link);
  };
  for (const auto& c : chain) log.Write(kFolderSection, g.start_menu + c.text);
  if (shortcut.StartMenu) log.Write(kFilesSection, g.start_menu + link);
  if (shortcut.Desktop) log.Write(kFilesSection, g.desktop + link);
  if (shortcut.QuickLaunch) log.Write(kFilesSection, g.quick_launch + link);
  if (shortcut.FolderDesktop) log_folder(g.desktop);
  if (shortcut.FolderStartMenu) log_folder(g.start_menu);
  log_folder(g.programs);
}

}  // namespace trevosa::install
