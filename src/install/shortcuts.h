// TShortcuts: writes the .lnk files of one program to the shell folders its properties name.
//
// Properties, in the order users read them: RunProgram (the target, a full path), Folder (the
// program folder below a shell folder; may hold backslashes), ProgramName (the .lnk name
// without extension), Desktop, QuickLaunch, StartMenu (a shortcut directly there),
// FolderDesktop (the program folder on the desktop, and under Programs), FolderQuickLaunch,
// FolderStartMenu (the program folder at the top of the Start menu), FolderList (the entries of
// the Programs folder, filled at construction), IconFile (empty: the target's own icon).
// Events: OnFolderCreated for each directory it creates, OnShortcutFile for each .lnk file it
// creates or replaces (a new one before its save, whether or not the save succeeds),
// OnShortcutSaved after each save with whether it succeeded.
#pragma once

#include <functional>

#include "base/string_list.h"
#include "platform/services.h"

namespace trevosa::install {

// The shell folders shortcuts go to, each with a trailing backslash.
struct ShellFolders {
  String desktop, programs, start_menu, quick_launch;
  static ShellFolders Of(Services& services);
};

class TShortcuts {
 public:
  // Runs ScanProgramFolders.
  explicit TShortcuts(Services& services);

  String RunProgram;
  String Folder;
  String ProgramName;
  bool Desktop = false;
  bool QuickLaunch = false;
  bool StartMenu = false;
  bool FolderDesktop = false;
  bool FolderQuickLaunch = false;
  bool FolderStartMenu = false;
  TStringList FolderList;
  String IconFile;

  std::function<void(const String& dir)> OnFolderCreated;
  std::function<void(const String& link_path)> OnShortcutFile;
  std::function<void(const String& link_path, bool saved)> OnShortcutSaved;

  // Writes the shortcuts the properties ask for. The program folder goes under Programs unless
  // only FolderStartMenu (or FolderQuickLaunch) is set; a missing Quick Launch folder is not
  // created. A link that cannot be written is left to OnShortcutSaved; a shell that cannot
  // make link objects raises EOSError.
  void CreateShortcuts();
  // FolderList := the names in the Programs folder, without "." names and .lnk files.
  void ScanProgramFolders();

 private:
  // The program folder below shell_folder, created when missing; with a trailing backslash.
  String ProgramFolderIn(const String& shell_folder);
  void Save(const String& dir, const ShellLink& link);

  Services& services_;
};

}  // namespace trevosa::install
