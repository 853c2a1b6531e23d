// The simulated machine's profile files, registry, shell and clock.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/elevation.h"
#include "platform/named_mutexes.h"
#include "platform/profile_store.h"
#include "platform/registry_store.h"
#include "platform/shell.h"
#include "platform/sim/fault_plan.h"
#include "platform/sim/reg_tree.h"

namespace trevosa::sim {

class MachineSettings;
using EventLog = std::function<void(const String&)>;

class SimProfileStore : public ProfileStore {
 public:
  SimProfileStore(FileSystem& files, FaultPlan& faults) : files_(files), faults_(faults) {}
  String GetString(const String& file, const String& section, const String& key, const String& def) override;
  bool WriteString(const String& file, const String& section, const String& key, const String& value) override;
  bool DeleteKey(const String& file, const String& section, const String& key) override;
  bool DeleteSection(const String& file, const String& section) override;
  std::vector<String> GetKeyNames(const String& file, const String& section) override;

 private:
  String Resolve(const String& file);
  String Load(const String& path);
  template <typename Edit>
  bool Modify(const String& file, Edit edit);
  FileSystem& files_;
  FaultPlan& faults_;
};

// The registry, written through to <machine>/registry.reg after every change.
class SimRegistry : public RegistryStore {
 public:
  SimRegistry(std::filesystem::path file, FaultPlan& faults);
  bool KeyExists(RegRoot root, const String& path) override;
  bool CreateKey(RegRoot root, const String& path) override;
  std::optional<RegValue> QueryValue(RegRoot root, const String& path, const String& name) override;
  bool SetValue(RegRoot root, const String& path, const String& name, const RegValue& value) override;
  bool DeleteValue(RegRoot root, const String& path, const String& name) override;
  bool DeleteKey(RegRoot root, const String& path) override;
  std::vector<String> SubKeyNames(RegRoot root, const String& path) override;
  std::vector<String> ValueNames(RegRoot root, const String& path) override;

 private:
  RegKey* Find(RegRoot root, const String& path);
  void Save() const;
  std::filesystem::path file_;
  FaultPlan& faults_;
  RegTree tree_;
};

class SimShell : public Shell {
 public:
  SimShell(FileSystem& files, MachineSettings& settings, EventLog log)
      : files_(files), settings_(settings), log_(std::move(log)) {}
  int GetFileIconIndex(const String& path) override;
  void ShellExecuteOpen(const String& path, int show_command) override;
  void ShellExecuteDefault(const String& file, const String& parameters, const String& directory,
                           int show_command) override;
  int RunAndWait(const String& command_line, int show_mode) override;
  bool ExitWindows(uint32_t flags) override;
  bool SaveShellLink(const String& link_path, const ShellLink& link) override;
  std::optional<String> BatchFileText(const String& text) override;

  // Batch files opened through the shell: Windows runs them beside the program, and what they
  // do counts once the program has ended (SimMachine::RunPendingAfterExit).
  std::vector<String> TakePendingBatches() { return std::exchange(pending_batches_, {}); }

 private:
  FileSystem& files_;
  MachineSettings& settings_;
  EventLog log_;
  std::vector<String> pending_batches_;
};

class SimClock : public Clock {
 public:
  explicit SimClock(MachineSettings& settings) : settings_(settings) {}
  LocalDateTime Now() override;
  void Wait(int) override {}  // simulated time does not pass

 private:
  MachineSettings& settings_;
};

// Administrator rights on the simulated machine, from machine.ini:
//   [Machine] Elevated=0        the program runs without them (default: with them)
//   [Elevation] Consent=no      the user refuses the consent prompt (default: yes)
//   [Elevation] ExitCode=N      what the program started with them ends with (default 0)
// A start with them is not carried out; it is recorded in the event log as
// "runas <parameters> directory=<dir> -> <outcome>".
class SimElevation : public Elevation {
 public:
  SimElevation(FileSystem& files, MachineSettings& settings, EventLog log)
      : files_(files), settings_(settings), log_(std::move(log)) {}
  bool IsElevated() override;
  ElevatedRun RunSelfElevated(const String& parameters) override;

 private:
  FileSystem& files_;
  MachineSettings& settings_;
  EventLog log_;
};

// The mutexes of the programs running on the machine: the names they hold, while they run.
class SimMutexes : public NamedMutexes {
 public:
  std::unique_ptr<HeldMutex> Claim(const String& name) override;

 private:
  class Held;
  std::set<String> held_;
};

}  // namespace trevosa::sim
