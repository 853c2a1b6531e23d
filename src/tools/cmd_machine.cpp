// trevosa machine init DIR [--old-layout] [--standard-user]: a fresh simulated Windows machine in DIR.
#include <cstdio>
#include <memory>

#include "platform/sim/sim_machine.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

struct Options {
  std::string dir;
  bool old_layout = false;
  bool standard_user = false;
};

int RunInit(const Options& o) {
  sim::MachineLayout layout;
  // Without the Shell Folders key, GetShellFolder takes its other branch, under the Windows
  // directory, so the old layout lets that path be tried.
  layout.shell_folders = !o.old_layout;
  try {
    sim::SimMachine::Init(o.dir, layout);
    // This opens the machine again from its folder, so it has to follow Init. If it throws, the
    // command returns 1 but the folder Init made stays.
    if (o.standard_user) sim::SimMachine(o.dir).SetElevated(false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("Created a simulated machine in %s (%s layout%s)\n", o.dir.c_str(),
              layout.shell_folders ? "modern" : "old", o.standard_user ? ", programs without administrator rights" : "");
  return 0;
}

CommandRun DefineMachine(CLI::App& command) {
  auto o = std::make_shared<Options>();
  // "machine" does nothing by itself: without a subcommand the parse fails, and RunInit is not
  // reached.
  command.require_subcommand(1);
  CLI::App* init = command.add_subcommand("init", "Creates the machine's folders, settings and registry.");
  init->add_option("DIR", o->dir, "the folder that becomes the machine")->required();
  init->add_flag("--old-layout", o->old_layout, "leave out the Shell Folders registry key");
  init->add_flag("--standard-user", o->standard_user,
                 "programs run without administrator rights (a start with them is only recorded)");
  return [o] { return RunInit(*o); };
}

// Initialising this constant is what registers the command; its value is not read here.
const bool registered = RegisterCommand({"machine", "machine init DIR [--old-layout] [--standard-user]",
                                         "Creates a simulated Windows machine for experiments.", DefineMachine});

}  // namespace
}  // namespace trevosa::tool
