// The self-delete batch: started hidden when the uninstaller's window goes away, it waits until
// the program has ended, deletes the installed setup.exe, removes the (then empty) installed
// directory and finally itself.
#pragma once

#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/shell.h"

namespace trevosa::uninstall {

// How many times the batch tries to delete setup.exe, one second apart, before it gives up.
inline constexpr int kBatchWaitTries = 30;

// The lines for the installed directory in short form, with its trailing backslash (e.g.
// "C:\PROGRA~1\ACME\TOOL\"): the drive, "cd\", one "cd" per directory, the wait loop that
// deletes setup.exe, then "cd.." and "rd" of the directory, and the same for each of the
// created_parents directories above it that the install created (rd removes only an empty
// directory), the batch deleting itself, "exit". Files and directories are named by full path;
// names that a command interpreter would read as more than one word or as an operator are
// quoted. Empty when the directory is not on a drive ("X:\..."): no batch is written then.
std::vector<String> SelfDeleteBatchLines(const String& short_dir, size_t created_parents = 0);

// Writes lines (CR LF after each) to a new file in temp_dir (with trailing backslash):
// trevosa.bat, or trevosa_2.bat ... when that name is taken, in the code page the command
// interpreter reads it in (shell.BatchFileText; as they are when that cannot spell them). A file
// that already exists is never opened: someone else may have put it there. Gives the path, or
// nullopt when none could be made.
std::optional<String> WriteSelfDeleteBatch(FileSystem& files, Shell& shell, const String& temp_dir,
                                           const std::vector<String>& lines);

}  // namespace trevosa::uninstall
