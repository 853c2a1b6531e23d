// The setup program's command line, run as a process: exit codes, output and arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/distribution.h"
#include "base/version.h"
#include "setup/run_state.h"
#include "setup/setup_switches.h"
#include "ui/control.h"
#include "support/temp_machine.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::app {
namespace {

namespace fs = std::filesystem;

struct CliRun {
  int exit_code = -1;
  std::string out, err;
};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A machine with the sample distribution in C:\DIST, and the setup program to run on it.
class SetupCli : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::SimMachine::Init(machine_dir());
    sim::SimMachine machine(machine_dir());
    test::WriteDistribution(machine.services().files, test::Distribution::Sample());
  }
  fs::path machine_dir() const { return host_.path() / "pc"; }

  // args: the words after the program name, each passed as one argument.
  CliRun Setup(const std::vector<std::string>& args, const std::string& script) {
    const fs::path script_file = host_.path() / "script.txt";
    std::ofstream(script_file, std::ios::binary) << script;
    const char* bin = std::getenv("TREVOSA_BINARY_DIR");
    std::string command = Quote((fs::path(bin ? bin : ".") / "src/app/setup").string());
    for (const std::string& a : args) {
      if (a == "@machine") command += " " + Quote(machine_dir().string());
      else if (a == "@script") command += " " + Quote(script_file.string());
      else command += " " + Quote(a);
    }
    command += " >" + Quote((host_.path() / "out").string()) + " 2>" + Quote((host_.path() / "err").string());
    CliRun run;
    const int status = std::system(command.c_str());
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(host_.path() / "out");
    run.err = ReadText(host_.path() / "err");
    return run;
  }

  trevosa::test::TempDir host_;
};

const std::string kLicenceWait =
    "waiting: DisplayScreen page 1: Cancel1 \"&Cancel\", decline \"&Decline\", Accept \"&Accept\"\n";
// The one box of a start without a segment set beside the program.
std::string MissingSetWait(const std::string& text) {
  return "waiting: message box \"Trevosa\": " + ui::Quoted(text) + " [OK]\n";
}

TEST_F(SetupCli, ExitCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    int exit_code;
    std::string out, err;
  };
  const std::vector<std::string> base = {"--machine", "@machine", "--cwd", "C:\\DIST", "--script", "@script"};
  const std::vector<Case> cases = {
      // A process exit status keeps the low 8 bits of the program's exit code.
      {"window_closed", base, "click Accept\nclick Cancel1\n", kExitCancelled % 256, "", ""},
      {"script_ended", base, "", 1, kLicenceWait, ""},
      {"script_line_impossible", base, "click Accept\nclick Accept\n", 2, "", "setup: line 2: Accept is not showing\n"},
      {"no_machine", {"--cwd", "C:\\"}, "", 2, "", "setup: --machine is required\n"},
      {"no_such_cwd", {"--machine", "@machine", "--cwd", "C:\\Nowhere"}, "", 2, "",
       "setup: no directory C:\\Nowhere on the machine\n"},
      // No set in C:\: one box says what is missing.
      {"no_payload", {"--machine", "@machine", "--script", "@script"}, "", 1,
       MissingSetWait("The setup files were not found: C:\\disk.001 is missing."), ""},
      // Help asks nothing and needs no distribution; either letter case, "/" or "-".
      {"help", {"--machine", "@machine", "--script", "@script", "/?"}, "", 0, SetupSwitchesHelp(), ""},
      {"help_word", {"--machine", "@machine", "--script", "@script", "Acme", "-Help"}, "", 0, SetupSwitchesHelp(), ""},
      {"no_payload_acknowledged", {"--machine", "@machine", "--script", "@script"}, "answer ok\n",
       kExitFailed % 256, "", ""},
      {"version", {"--version"}, "", 0, std::string("setup ") + kTrevosaVersion + "\n", ""},
  };
  for (const Case& c : cases) {
    const CliRun run = Setup(c.args, c.script);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.out << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.name;
  }
}

TEST_F(SetupCli, ProgramArgumentsPassThroughUntouched) {
  // A source directory argument: the set is read from there.
  CliRun run = Setup({"--machine", "@machine", "--script", "@script", "C:\\DIST\\"}, "");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.out, kLicenceWait);
  // Arguments that look like options belong to the program, ours included once its own begin:
  // "/X -x --dump" is a title with no entry, and C:\ holds no set: the box names the title the
  // program was given.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/X"}, {"-x"}, {"/X", "-x", "--dump"}, {"--", "--dump"}}) {
    std::vector<std::string> all = {"--machine", "@machine", "--script", "@script"};
    all.insert(all.end(), args.begin(), args.end());
    run = Setup(all, "");
    EXPECT_EQ(run.exit_code, 1) << args[0] << run.err;
    EXPECT_EQ(run.out, MissingSetWait("No uninstall information was found for \"" + JoinArguments(args) + "\".")) << args[0];
  }
}

TEST_F(SetupCli, DumpPrintsEachWait) {
  const CliRun run =
      Setup({"--machine", "@machine", "--cwd", "C:\\DIST", "--script", "@script", "--dump"}, "click Accept\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out.rfind("== DisplayScreen page 1: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\n== DisplayScreen page 2: "), std::string::npos);
  EXPECT_NE(run.out.find("    Notebook1 TNotebook visible=1 enabled=1 bounds=1,1,439,230 align=alClient caption=\"\" pageIndex=2\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("\nwaiting: DisplayScreen page 2: "), std::string::npos);
}

// The whole round: install from the distribution, then the registered command, started from
// another directory with its title split into arguments, removes it again.
TEST_F(SetupCli, InstallsAndUninstallsThroughTheRegisteredCommand) {
  const CliRun install = Setup({"--machine", "@machine", "--cwd", "C:\\DIST", "--script", "@script"},
                               "click Accept\nclick Next1\nclick Next1\nclick Next1\nclick Finished1\n");
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  String command;
  {
    sim::SimMachine machine(machine_dir());
    const auto value = machine.services().registry.QueryValue(
        RegRoot::LocalMachine, String(uninstall::kUninstallKey) + "Acme App", "UninstallString");
    ASSERT_TRUE(value);
    command = value->data;
    EXPECT_TRUE(machine.services().files.FileExists("C:\\Program Files\\Trevosa\\bin\\tool.dat"));
  }
  EXPECT_EQ(command, "\"C:\\Program Files\\Trevosa\\setup.exe\" Acme App");

  const CliRun removal = Setup({"--machine", "@machine", "--cwd", "C:\\WINDOWS", "--script", "@script", "Acme", "App"},
                               "click Remove\n");
  ASSERT_EQ(removal.exit_code, 0) << removal.out << removal.err;
  sim::SimMachine machine(machine_dir());
  EXPECT_FALSE(machine.services().files.DirectoryExists("C:\\Program Files\\Trevosa"));
  EXPECT_FALSE(machine.services().registry.KeyExists(RegRoot::LocalMachine, String(uninstall::kUninstallKey) + "Acme App"));
  // The self-delete batch ran after the program ended.
  const std::vector<String> events = machine.Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "batch start C:\\WINDOWS\\Temp\\trevosa.bat"), events.end());
}

}  // namespace
}  // namespace trevosa::app
