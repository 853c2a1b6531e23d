// A simulated Windows machine kept in one host folder:
//   <dir>/c/, <dir>/a/ ...   one sub-folder per drive
//   <dir>/registry.reg       the registry, REGEDIT4 export format
//   <dir>/machine.ini        settings: Windows directory, temp directory, free space per drive
//   <dir>/attributes.ini     file attributes and in-use marks the host file system cannot hold
//   <dir>/events.log         what happened outside the files (programs started, restarts, ...)
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/services.h"
#include "platform/sim/fault_plan.h"

namespace trevosa::sim {

class SimFileSystem;
class SimProfileStore;
class SimRegistry;
class SimShell;
class SimClock;
class ScriptedDialogs;
class SimMutexes;
class SimElevation;
class MachineSettings;

struct MachineLayout {
  String windows_dir = "C:\\WINDOWS";
  bool shell_folders = true;  // the modern layout has the Explorer Shell Folders key
};

class SimMachine {
 public:
  // Creates a fresh machine in dir (which may exist and must be empty or absent).
  static void Init(const std::filesystem::path& dir, const MachineLayout& layout = {});
  // Opens the machine kept in dir.
  explicit SimMachine(std::filesystem::path dir);
  ~SimMachine();
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  Services& services() { return *services_; }
  SimFileSystem& files() { return *files_; }
  SimRegistry& registry() { return *registry_; }
  ScriptedDialogs& dialogs() { return *dialogs_; }
  SimClock& clock() { return *clock_; }
  MachineSettings& settings() { return *settings_; }
  SimShell& shell() { return *shell_; }
  FaultPlan& faults() { return faults_; }

  const std::filesystem::path& dir() const { return dir_; }
  // Host path of a Windows path, with each component matched without regard to case.
  std::filesystem::path HostPath(const String& windows_path);

  // Machine settings.
  // Whether programs run with administrator rights (they do on a fresh machine).
  void SetElevated(bool elevated);
  void SetFreeSpace(char drive, uint64_t bytes);
  // A file "in use" by another program: it cannot be opened exclusively, written or deleted.
  void SetInUse(const String& path, bool in_use);

  // Runs what the program left to run after it ends: the batch files it opened through the
  // shell, in order (see batch_runner.h for the commands carried out). Call once the program
  // has ended and released its own files.
  void RunPendingAfterExit();

  // Windows starting again: the programs that held files have ended, and the renames and
  // deletes left for this moment (MoveFileEx DELAY_UNTIL_REBOOT) are carried out.
  void Restart();

  // Events appended to events.log, one line each ("run <cmd> -> <code>", "open <path> <mode>", ...).
  void LogEvent(const String& line);
  std::vector<String> Events();

 private:
  void AddPendingRename(const String& from, const String& to);

  std::filesystem::path dir_;
  FaultPlan faults_;
  std::unique_ptr<MachineSettings> settings_;
  std::unique_ptr<SimFileSystem> files_;
  std::unique_ptr<SimProfileStore> profiles_;
  std::unique_ptr<SimRegistry> registry_;
  std::unique_ptr<SimShell> shell_;
  std::unique_ptr<SimClock> clock_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<SimMutexes> mutexes_;
  std::unique_ptr<SimElevation> elevation_;
  std::unique_ptr<Services> services_;
};

}  // namespace trevosa::sim
