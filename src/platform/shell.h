// Processes and the Windows shell.
#pragma once

#include "base/text.h"

namespace trevosa {

// Win32 show-window values.
enum : int { SW_HIDE_ = 0, SW_SHOWNORMAL_ = 1, SW_SHOWMINIMIZED_ = 2, SW_SHOWMAXIMIZED_ = 3 };

class Shell {
 public:
  virtual ~Shell() = default;
  // Index into the system's small-icon image list; 0 when the shell knows none.
  virtual int GetFileIconIndex(const String& path) = 0;
  // ShellExecute "open" of path with the show command; the outcome is not reported.
  virtual void ShellExecuteOpen(const String& path, int show_command) = 0;
  // Starts a process and waits for it without time limit; gives its exit code, or -1 when
  // it cannot be started.
  virtual int RunAndWait(const String& command_line, int show_mode) = 0;
};

}  // namespace trevosa
