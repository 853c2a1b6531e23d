// trevosa machine init DIR [--old-layout]: a fresh simulated Windows machine in DIR.
#include <cstdio>

#include "platform/sim/sim_machine.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

int RunMachine(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[0] != "init" || args.size() > 3) return UsageError("machine");
  sim::MachineLayout layout;
  if (args.size() == 3) {
    if (args[2] != "--old-layout") return UsageError("machine");
    layout.shell_folders = false;
  }
  try {
    sim::SimMachine::Init(args[1], layout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("Created a simulated machine in %s (%s layout)\n", args[1].c_str(),
              layout.shell_folders ? "modern" : "old");
  return 0;
}

const bool registered = RegisterCommand({"machine", "machine init DIR [--old-layout]", RunMachine});

}  // namespace
}  // namespace trevosa::tool
