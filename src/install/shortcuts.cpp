#include "install/shortcuts.h"

#include "install/directories.h"
#include "setup/window_routines.h"

namespace trevosa::install {

ShellFolders ShellFolders::Of(Services& services) {
  return {GetShellFolder(services, sfDesktop), GetShellFolder(services, sfPrograms),
          GetShellFolder(services, sfStartMenu),
          GetWindowsDir(services.files) + "\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch\\"};
}

TShortcuts::TShortcuts(Services& services) : services_(services) { ScanProgramFolders(); }

void TShortcuts::ScanProgramFolders() {
  FolderList.Clear();
  for (const FindData& entry : services_.files.FindFiles(GetShellFolder(services_, sfPrograms) + "*.*")) {
    if (StartsWith(entry.name, ".") || UpperCaseAZ(entry.name).find(".LNK") != String::npos) continue;
    FolderList.Add(entry.name);
  }
}

String TShortcuts::ProgramFolderIn(const String& shell_folder) {
  // An empty Folder puts the shortcut directly into the shell folder.
  const String dir = IncludeTrailingBackslash(shell_folder + Folder);
  if (!services_.files.DirectoryExists(dir))
    CreateDirectoryWithParents(services_.files, dir, OnFolderCreated);
  return dir;
}

// A link that was not there is reported before the save, so that a save broken off part-way
// (or a crash during it) leaves no file the log does not name. One that was there is reported
// only when the save replaced it.
void TShortcuts::Save(const String& dir, const ShellLink& link) {
  const String path = dir + ProgramName + ".lnk";
  const bool existed = services_.files.FileExists(path);
  if (!existed && OnShortcutFile) OnShortcutFile(path);
  const bool saved = services_.shell.SaveShellLink(path, link);
  if (saved && existed && OnShortcutFile) OnShortcutFile(path);
  if (OnShortcutSaved) OnShortcutSaved(path, saved);
}

void TShortcuts::CreateShortcuts() {
  const ShellFolders g = ShellFolders::Of(services_);
  const ShellLink link{RunProgram, ExtractFilePath(RunProgram), IconFile, 0};
  if (FolderDesktop || FolderStartMenu || FolderQuickLaunch) {
    if (FolderDesktop) {
      Save(ProgramFolderIn(g.desktop), link);
      Save(ProgramFolderIn(g.programs), link);
    }
    if (FolderStartMenu) Save(ProgramFolderIn(g.start_menu), link);
    if (FolderQuickLaunch) Save(ProgramFolderIn(g.quick_launch), link);
  } else {
    Save(ProgramFolderIn(g.programs), link);
  }
  if (Desktop) Save(g.desktop, link);
  if (StartMenu) Save(g.start_menu, link);
  if (QuickLaunch && services_.files.DirectoryExists(g.quick_launch)) Save(g.quick_launch, link);
}

}  // namespace trevosa::install
