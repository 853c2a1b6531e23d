// The command line of the trevosa tool: help, usage errors and their exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/version.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {
namespace {

using CliTest = TrevosaToolTest;

struct CommandCase {
  const char* name;
  const char* usage;     // the line the command's help and usage errors show
  const char* bad_args;  // a usage error of that command
};

const CommandCase kCommands[] = {
    {"list", "trevosa list ARCHIVE [--json]", "list a b"},
    {"expand", "trevosa expand ARCHIVE (DIR | --test) [--key K] [--select NAME]...", "expand a b --key 12z"},
    {"pack", "trevosa pack SETDIR INPUT[=TEMPLATE]...", "pack set dir --method zip"},
    {"unpack", "trevosa unpack SETDIR DIR [--base disk] [--key K]", "unpack set"},
    {"screen", "trevosa screen INSTALL_CFG OUT_BMP [--size WxH]", "screen a.cfg b.bmp --size 0x10"},
    {"machine", "trevosa machine init DIR [--old-layout] [--standard-user]", "machine init"},
    {"build", "trevosa build PROJECT OUTDIR [--stub SETUP_EXE] [--sign CERT KEY] [--single-file] [--winget URL]",
     "build p.ini"},
};

TEST_F(CliTest, EveryCommandHasHelpAndRefusesBadArgumentsWithTwo) {
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.name);
    ToolRun help = Trevosa(std::string(c.name) + " --help");
    EXPECT_EQ(help.exit_code, 0) << help.err;
    EXPECT_NE(help.out.find(c.usage), std::string::npos) << help.out;
    ToolRun bad = Trevosa(c.bad_args);
    EXPECT_EQ(bad.exit_code, 2) << bad.out;
    EXPECT_NE(bad.err.find(c.usage), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("\n  trevosa "), bad.err.rfind("\n  trevosa ")) << "only the command's own usage";
  }
}

TEST_F(CliTest, NoCommandOrAnUnknownOneListsEveryCommand) {
  for (const char* args : {"", "frobnicate x"}) {
    ToolRun r = Trevosa(args);
    EXPECT_EQ(r.exit_code, 2);
    for (const auto& c : kCommands) EXPECT_NE(r.err.find(c.usage), std::string::npos) << c.name;
  }
  EXPECT_EQ(Trevosa("--help").exit_code, 0);
}

TEST_F(CliTest, VersionIsPrinted) {
  ToolRun r = Trevosa("--version");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, std::string("trevosa ") + kTrevosaVersion + "\n");
}

// A machine whose programs run without administrator rights, for trying a per-machine install
// that asks for them.
TEST_F(CliTest, MachineInitForAStandardUser) {
  for (const bool standard : {false, true}) {
    const std::filesystem::path dir = dir_.path() / (standard ? "standard" : "admin");
    const ToolRun run = Trevosa("machine init '" + dir.string() + "'" + (standard ? " --standard-user" : ""));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.find("without administrator rights") != std::string::npos, standard) << run.out;
    sim::SimMachine machine(dir);
    EXPECT_EQ(machine.services().elevation.IsElevated(), !standard);
  }
}

// A failed job says why on one line of standard error, as tools do.
TEST_F(CliTest, UnpackErrorsAreOneLineOnStandardError) {
  std::filesystem::create_directories(dir_.path() / "empty");
  ToolRun r = Trevosa("unpack '" + (dir_.path() / "empty").string() + "' '" + (dir_.path() / "out").string() + "'");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "disk.001 is missing from " + (dir_.path() / "empty").string() + "\n");
}

// A template that climbs out of the folder it names (..), names a device, or holds a ":" past its
// drive is refused by every reader of the set (setup and unpack): pack says so instead of
// writing a set nothing expands.
TEST_F(CliTest, PackRefusesATemplateNoReaderExpands) {
  const std::filesystem::path input = dir_.path() / "app";
  std::filesystem::create_directories(input);
  std::ofstream(input / "a.txt", std::ios::binary) << "a";
  const std::pair<const char*, bool> cases[] = {
      {"c:\\myapp\\*.*", true}, {"d:data", true}, {"readme", true},
      {"c:\\..\\x\\*.*", false}, {"c:\\app\\..\\..\\x\\*.*", false}, {"c:\\x:y\\*.*", false},
      {"c:\\CON\\*.*", false},
  };
  int k = 0;
  for (const auto& [template_text, accepted] : cases) {
    const std::filesystem::path set = dir_.path() / ("set" + std::to_string(k++));
    const ToolRun r = Trevosa("pack '" + set.string() + "' '" + input.string() + "=" + template_text + "'");
    EXPECT_EQ(r.exit_code, accepted ? 0 : 1) << template_text << ": " << r.err;
    EXPECT_EQ(std::filesystem::exists(set / "disk.001"), accepted) << template_text;
    if (accepted) continue;
    EXPECT_EQ(r.err, "template " + std::string(template_text) +
                         ": it climbs out of the folder it names, names a device or a network path, or holds a "
                         "\":\" past its drive, which no reader of the set expands\n")
        << template_text;
  }
}

}  // namespace
}  // namespace trevosa::test
