// Test fixtures: a scratch host folder, and a fresh simulated machine inside one.
#pragma once

#include <filesystem>
#include <string>

#include "platform/sim/sim_machine.h"

namespace trevosa::test {

// A new empty host folder, removed with everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A fresh simulated machine (C:\WINDOWS, Shell Folders key unless old_layout).
class TempMachine {
 public:
  explicit TempMachine(const sim::MachineLayout& layout = {});
  sim::SimMachine& machine() { return *machine_; }
  Services& services() { return machine_->services(); }
  FileSystem& files() { return machine_->services().files; }

 private:
  TempDir dir_;
  std::unique_ptr<sim::SimMachine> machine_;
};

// Path of a file in the repository (tests/data/...), found through TREVOSA_SOURCE_DIR.
std::filesystem::path SourcePath(const std::string& relative);

}  // namespace trevosa::test
