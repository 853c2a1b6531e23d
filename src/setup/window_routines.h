// Small wrappers around Windows and shell services, and the file copy.
#pragma once

#include <cstdint>

#include "platform/services.h"

namespace trevosa {

enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// Style names of a comma-terminated list ("fsBold,fsItalic,"); text after the last comma is
// not examined.
TFontStyles ParseFontStyle(String styles);

int GetFileIconIndex(Shell& shell, const String& path);
// Starts the program command_line names and waits for it; -1 when it cannot be started (or
// the line is longer than 512 characters), otherwise its exit code.
int RunAndWait(Shell& shell, const String& command_line, int show_mode);
// A program path as the command line that starts it: in quotes when it holds a blank.
String QuoteProgramPath(const String& path);
// One word of a Windows command line, written so that the program it starts gets it back
// whole (the rules of CommandLineToArgvW and the C runtime): quoted when it is empty or holds
// a blank or a quote, with the backslashes before a quote doubled.
String CommandLineWord(const String& word);
// Opens path through the shell; mode 0 normal, 1 maximised, 2 minimised, 3 hidden; any other
// mode does nothing.
void ShellOpen(Shell& shell, const String& path, int mode);

enum ShellFolderKind { sfDesktop = 0, sfPrograms = 1, sfStartMenu = 2, sfStartup = 3, sfLocalAppData = 4 };
// The folder with a trailing backslash, from the Shell Folders key or, without it, under
// the Windows directory.
String GetShellFolder(Services& services, int kind);
// Where the current user's own applications go: "Programs" in the user's local application
// data folder (%LOCALAPPDATA%\Programs\), with a trailing backslash.
String UserProgramsFolder(Services& services);

// Deletes every file of dir (ending with a backslash) that matches mask; failures are passed over.
void DeleteByMask(FileSystem& files, const String& dir, const String& mask);
// The 8.3 form of path, or path unchanged when there is none.
String GetShortPath(FileSystem& files, const String& path);
// Whether two paths name the same folder, in letters of either case, either of them perhaps in
// its 8.3 form; a closing backslash makes no difference.
bool SameFolder(FileSystem& files, const String& a, const String& b);
String GetWindowsDir(FileSystem& files);
// Copies source into destination: an existing directory, or a name under which nothing
// exists yet (both taken as a directory), or an existing file (replaced).
void CopyFileTo(FileSystem& files, const String& source, const String& destination);
// Copies source to the file target (created or replaced).
void CopyFileAs(FileSystem& files, const String& source, const String& target);

}  // namespace trevosa
