// Processes and the Windows shell.
#pragma once

#include <cstdint>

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
  // Asks Windows to end the session (ExitWindowsEx flags, e.g. EWX_REBOOT), taking the
  // shutdown privilege first where the system has one; false when refused.
  virtual bool ExitWindows(uint32_t flags) = 0;
};

enum : uint32_t { EWX_LOGOFF_ = 0, EWX_SHUTDOWN_ = 1, EWX_REBOOT_ = 2, EWX_FORCE_ = 4 };

}  // namespace trevosa
