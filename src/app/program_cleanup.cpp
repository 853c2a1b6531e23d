#include "app/program_cleanup.h"

#include "setup/window_routines.h"
#include "ui/display_screen.h"

namespace trevosa::app {

namespace {

// Removes dir (no trailing backslash) with everything below it; what cannot be removed stays.
void RemoveTree(FileSystem& files, const String& dir) {
  for (const FindData& entry : files.FindFiles(dir + "\\*")) {
    if (entry.name == "." || entry.name == "..") continue;
    const String path = dir + "\\" + entry.name;
    if (entry.attributes & faDirectory) {
      RemoveTree(files, path);
    } else {
      if (entry.attributes & faReadOnly) files.SetAttributes(path, entry.attributes & ~faReadOnly);
      files.DeleteFile(path);
    }
  }
  files.RemoveDirectory(dir);
}

}  // namespace

void ProgramCleanup::FormDestroy(ui::TDisplayScreen& screen) {
  Services& services = screen.services();
  const TRunState& state = screen.RunState();
  if (state.UninstallMode) {
    ShellOpen(services.shell, GetWindowsDir(services.files) + kSelfDeleteBatch, 3);
    return;
  }
  // A work directory of a drive root or less is never removed.
  if (state.WorkDir.size() > 4) RemoveTree(services.files, ExcludeTrailingBackslash(state.WorkDir));
}

}  // namespace trevosa::app
