// trevosa simulate: a distribution installed on a fresh simulated machine exactly as the setup
// program's /VERYSILENT switch installs it, then removed the way Windows removes it (the
// registered QuietUninstallString, started from C:\WINDOWS, then what the program left to run
// after it ended). The report says what the install wrote and what the removal left behind.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "base/text.h"

namespace trevosa::tool {

struct InstalledFile {
  String path;
  uint64_t size = 0;
  bool replaced = false;  // the file was there before and the install wrote it again
};

struct InstalledShortcut {
  String path;  // the .lnk file
  String target, arguments, working_directory, icon_location;
  int icon_index = 0;
  String unreadable;  // why the reader refused the file; empty when it read it
};

struct IniValue {
  String file, section, key, value;
};

struct RegistryValue {
  String key;   // "HKEY_LOCAL_MACHINE\Software\..."
  String name;  // "" is the key's default value
  String type;  // "REG_SZ", "REG_DWORD", ...
  String data;  // text; a DWORD in decimal; other bytes in hex
};

// A difference between the machine before the install and after the removal.
struct Leftover {
  String change;  // "left" (not there before), "changed", "removed" (there before, now gone)
  String kind;    // "file", "folder", "key", "attributes", "in use"
  String path;    // a Windows path or a registry key path
  String reason;  // why it is there; "no reason known" when nothing explains it
};

struct ProgramRun {
  String command;  // the program's command line, for the reader
  String current_dir;
  int exit_code = 0;
  std::vector<String> log;  // the lines of its run log (/LOG), without their times
};

// Success, or success with a restart to follow.
bool RunSucceeded(const ProgramRun& run);

struct SimulationReport {
  String distribution;  // the distribution's folder name
  String source_dir;    // where it lies on the machine, with trailing backslash
  String title;
  String install_dir;   // from the Add/Remove entry; empty when the install registered none
  ProgramRun install;
  // What the install wrote.
  std::vector<InstalledFile> files;
  std::vector<String> directories;
  std::vector<InstalledShortcut> shortcuts;
  std::vector<IniValue> ini_values;
  std::vector<String> registry_keys;  // keys created, the Add/Remove entry's aside
  std::vector<RegistryValue> registry_values;
  String add_remove_key;
  std::vector<RegistryValue> add_remove_values;
  std::vector<String> removed_by_install;  // "file C:\...", "folder C:\...", "key HKEY_..."
  // The removal; absent when the install failed.
  std::optional<ProgramRun> uninstall;
  String uninstall_not_run;  // why the registered command could not be started
  std::vector<Leftover> leftovers;
  int exit_code = 0;  // the setup program's: the install's, or the removal's when that is not 0
};

struct SimulationRequest {
  std::filesystem::path distribution;  // a host folder
  std::optional<String> install_dir;   // passed as /DIR
  // The distribution is a one-file setup.exe: it goes onto the machine alone, and must carry
  // its setup files.
  bool single_file = false;
  bool current_user = false;           // passed as /CURRENTUSER: installed for the current user alone
};

// Runs the install and the removal on a scratch machine that is gone when this returns.
// Throws Exception when the distribution cannot be placed or a program run stops with an error
// that escaped it.
SimulationReport Simulate(const SimulationRequest& request);

}  // namespace trevosa::tool
