// A fresh simulated machine in a scratch folder, removed with everything in it at the end.
#pragma once

#include <memory>
#include <string>

#include "platform/sim/sim_machine.h"
#include "tools/scratch_folder.h"

namespace trevosa::tool {

struct ScratchMachine {
  explicit ScratchMachine(const std::string& prefix) : folder(prefix) {
    sim::SimMachine::Init(folder.path() / "machine");
    machine = std::make_unique<sim::SimMachine>(folder.path() / "machine");
  }
  ScratchFolder folder;
  std::unique_ptr<sim::SimMachine> machine;
};

}  // namespace trevosa::tool
