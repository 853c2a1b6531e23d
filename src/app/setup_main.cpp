// setup: the setup program on a simulated Windows machine, driven by a script.
//   setup --machine DIR [--cwd WINPATH] [--script FILE] [--dump] [ARG...]
//   setup --version
// Exit codes: the setup program's (0, 1602, 1603, 3010: see setup/run_state.h; the process
// status keeps their low 8 bits), 1 the program waits and the script has no line left, 2 a
// script line a user could not do or a usage error.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/headless_front_end.h"
#include "app/setup_program.h"
#include "base/version.h"
#include "platform/host_files.h"
#include "platform/sim/sim_machine.h"

namespace {

using trevosa::String;

struct CommandLine {
  std::string machine;
  std::string cwd = "C:\\";
  std::string script;
  bool dump = false;
  std::vector<String> args;
};

int Usage(const std::string& why) {
  std::fprintf(stderr, "setup: %s\nusage: setup --machine DIR [--cwd WINPATH] [--script FILE] [--dump] [ARG...]\n",
               why.c_str());
  return trevosa::app::kExitScriptError;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace trevosa;
  CommandLine cl;
  CLI::App cli("The setup program on a simulated Windows machine", "setup");
  cli.add_option("--machine", cl.machine, "machine folder made by trevosa machine init")->required();
  cli.add_option("--cwd", cl.cwd, "current directory at program start (a Windows path)");
  cli.add_option("--script", cl.script, "user actions, one a line");
  cli.add_flag("--dump", cl.dump, "print the controls a user sees whenever the program waits");
  cli.set_version_flag("--version", std::string("setup ") + kTrevosaVersion, "print the version and end");
  // Everything from the first argument that is not one of ours belongs to the program,
  // untouched: "/S", "-x" and "--dump" alike.
  cli.prefix_command();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }
  cl.args = cli.remaining();

  String script;
  if (!cl.script.empty()) {
    auto text = ReadHostFile(cl.script);
    if (!text) return Usage("cannot read the script " + cl.script);
    script = *text;
  }

  std::unique_ptr<sim::SimMachine> machine;
  try {
    if (!std::filesystem::is_regular_file(std::filesystem::path(cl.machine) / "machine.ini"))
      return Usage("no simulated machine in " + cl.machine);
    machine = std::make_unique<sim::SimMachine>(cl.machine);
  } catch (const std::exception& e) {
    return Usage(String("cannot open the machine in ") + cl.machine + ": " + e.what());
  }
  if (!machine->services().files.SetCurrentDirectory(cl.cwd)) return Usage("no directory " + cl.cwd + " on the machine");

  app::HeadlessFrontEnd front(machine->dialogs(), script, std::cout, {.dump = cl.dump});
  try {
    const int code = app::RunSetupProgram(machine->services(), front, cl.args);
    // What Windows would do once the program has ended: the self-delete batch, for one.
    machine->RunPendingAfterExit();
    return code;
  } catch (const app::ScriptStop& stop) {
    std::cout << std::flush;
    if (stop.exit_code == app::kExitScriptEnded)
      std::printf("%s\n", stop.message.c_str());
    else
      std::fprintf(stderr, "setup: %s\n", stop.message.c_str());
    return stop.exit_code;
  }
}
