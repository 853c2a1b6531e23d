// Processes and the Windows shell.
#pragma once

#include <cstdint>
#include <optional>

#include "base/text.h"

namespace trevosa {

// Win32 show-window values.
enum : int { SW_HIDE_ = 0, SW_SHOWNORMAL_ = 1, SW_SHOWMINIMIZED_ = 2, SW_SHOWMAXIMIZED_ = 3 };

// A shell link (.lnk file): what IShellLinkA is given before IPersistFile::Save.
struct ShellLink {
  String target;             // SetPath
  String working_directory;  // SetWorkingDirectory
  String icon_location;      // SetIconLocation; empty: the target's own icon
  int icon_index = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Index into the system's small-icon image list; 0 when the shell knows none.
  virtual int GetFileIconIndex(const String& path) = 0;
  // ShellExecute "open" of path with the show command; the outcome is not reported.
  virtual void ShellExecuteOpen(const String& path, int show_command) = 0;
  // ShellExecute with no verb (the file's default action), its parameters and the directory the
  // shell finds it in and starts it from; the outcome is not reported.
  virtual void ShellExecuteDefault(const String& file, const String& parameters,
                                   const String& directory, int show_command) = 0;
  // Starts a process and waits for it without time limit; gives its exit code, or -1 when
  // it cannot be started.
  virtual int RunAndWait(const String& command_line, int show_mode) = 0;
  // Asks Windows to end the session (ExitWindowsEx flags, e.g. EWX_REBOOT), taking the
  // shutdown privilege first where the system has one; false when refused.
  virtual bool ExitWindows(uint32_t flags) = 0;
  // Writes link as a .lnk file at link_path (IPersistFile::Save, not remembered); false when the
  // file could not be written. Raises EOSError when the shell's link object cannot be created.
  virtual bool SaveShellLink(const String& link_path, const ShellLink& link) = 0;
  // Text as the command interpreter reads it in a batch file: in the console's code page (the
  // OEM one, MultiByteToWideChar from the ANSI code page, then WideCharToMultiByte to CP_OEMCP
  // with no best fit). Nothing when the console's code page lacks one of its characters.
  virtual std::optional<String> BatchFileText(const String& text) = 0;
};

enum : uint32_t { EWX_LOGOFF_ = 0, EWX_SHUTDOWN_ = 1, EWX_REBOOT_ = 2, EWX_FORCE_ = 4 };

}  // namespace trevosa
