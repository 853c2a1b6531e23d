// The state of one run of the setup program: its directories, mode flags, the values of the
// setup configuration and the work lists of the install run.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/string_list.h"
#include "platform/services.h"
#include "setup/install_dir.h"
#include "setup/install_scope.h"
#include "setup/run_log.h"
#include "setup/setup_switches.h"

namespace trevosa {

struct TRunState {
  String SourceDir;  // with trailing backslash
  String WorkDir;    // with trailing backslash
  String TempDir;    // with trailing backslash
  String StartDir;
  bool UninstallMode = false;
  bool ExpandFailed = false;
  SetupSwitches Switches;  // taken out of the command line at program start
  InstallScope Scope = InstallScope::Machine;  // decided at program start
  RunLog Log;              // what the run did, for administrators
  // How the run ended, for the exit code: the install reached the Finished page or the
  // removal ran; an error ended it or not everything could be installed or removed.
  bool RunCompleted = false;
  bool RunFailed = false;
  // Another setup of the same application was running: this one did nothing.
  bool AlreadyRunning = false;
  // The removal left files in use to Windows, which deletes them at its next start.
  bool RestartNeeded = false;
  std::unique_ptr<HeldMutex> SetupLock;  // held until the program ends (setup_lock.h)

  // From install.cfg [Setup Screen].
  String LaunchApplication;
  String DisplayStyle;
  String DesktopFolder;
  String MainDirectory;
  String LogoPos;
  String LogoFile;
  String BitmapFile;
  bool UnderProgramFiles = false;
  bool RebootOption = false;
  bool RestartOption = false;
  bool DisplayDesktopOptions = false;
  std::optional<String> DisplayVersion;
  std::optional<String> Publisher;
  String DisplayIcon;  // file name in the installation directory; empty: the setup program

  TStringList InstallFileList;
  TStringList AutoexecLines;
  TStringList IniRegEntries;
  TStringList DesktopEntries;
  TStringList TargetDirList;
  TStringList LaunchList;
  TStringList SourceFileList;
};

// The program's exit codes, as administrators' tools read them.
enum SetupExitCode : int {
  kExitSuccess = 0,
  kExitCancelled = 1602,
  kExitFailed = 1603,
  kExitAlreadyRunning = 1618,  // what deployment tools know as "another installation in progress"
  kExitRestartNeeded = 3010,
};

// A run that found another of its application running did nothing else. Failed wins over cancelled: a run that stopped on an error was not cancelled by the user.
// A restart is reported only when /NORESTART kept the install from offering one.
int ExitCodeOf(const TRunState& state);

// The command line as one text: the arguments joined with single blanks.
String JoinArguments(const std::vector<String>& args);

// Sets the directories from the current directory, the command line and the clock, and
// empties the run lists. args are the command-line arguments, without the program name.
void InitRunState(TRunState& state, FileSystem& files, Clock& clock, const std::vector<String>& args);
void FreeRunLists(TRunState& state);

// Resolves every line of InstallFileList into TargetDirList and SourceFileList; the
// installation directory gets a trailing backslash, written back to its holder.
void BuildFileTargets(TRunState& state, InstallDirHolder& install_dir, const String& windows_dir);

// Where the file of one InstallFileList line goes with install_dir (trailing backslash).
String FileTarget(const String& line, const String& install_dir, const String& windows_dir);

// Replaces a leading path token ("<InstallDir>\", "<Windows>\", ...) by its directory.
String ExpandPathTokens(const String& path, const String& install_dir, const String& windows_dir);

// Whether path occurs in TargetDirList after entry k.
bool IsTargetListedLater(const TRunState& state, int k, const String& path);

}  // namespace trevosa
