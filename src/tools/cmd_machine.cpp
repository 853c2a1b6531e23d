// trevosa machine init DIR [--old-layout]: a fresh simulated Windows machine in DIR.
#include <cstdio>
#include <memory>

#include "platform/sim/sim_machine.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

struct Options {
  std::string dir;
  bool old_layout = false;
};

int RunInit(const Options& o) {
  sim::MachineLayout layout;
  layout.shell_folders = !o.old_layout;
  try {
    sim::SimMachine::Init(o.dir, layout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("Created a simulated machine in %s (%s layout)\n", o.dir.c_str(),
              layout.shell_folders ? "modern" : "old");
  return 0;
}

CommandRun DefineMachine(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.require_subcommand(1);
  CLI::App* init = command.add_subcommand("init", "Creates the machine's folders, settings and registry.");
  init->add_option("DIR", o->dir, "the folder that becomes the machine")->required();
  init->add_flag("--old-layout", o->old_layout, "leave out the Shell Folders registry key");
  return [o] { return RunInit(*o); };
}

const bool registered = RegisterCommand({"machine", "machine init DIR [--old-layout]",
                                         "Creates a simulated Windows machine for experiments.", DefineMachine});

}  // namespace
}  // namespace trevosa::tool
