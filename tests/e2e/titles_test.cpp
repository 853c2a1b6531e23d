// Titles as authors write them ("Text Line 1", or none: the design text), installed and then
// removed through the registered UninstallString, split into words as Windows splits a command
// line: the removal finds its application again whatever blanks the title holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "setup/run_state.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

const char* const kUninstallList = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct TitleCase {
  const char* name;
  std::optional<String> text_line_1;  // as written in install.cfg; nullopt: no such key
  String title;                       // the title the install registers
};

class Titles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Titles, InstalledAndRemovedByTheRegisteredCommandLine) {
  const TitleCase& c = GetParam();
  TempMachine tm;
  sim::SimMachine& machine = tm.machine();
  machine.settings().Set("Clock", "Now", "2026-12-15 09:05:07");
  PlaceDistribution(machine, kSampleSourceDir);
  PlaceSegments(machine, kSampleSourceDir, 4096);
  ProfileStore& profiles = tm.services().profiles;
  const String cfg = String(kSampleSourceDir) + "install.cfg";
  if (c.text_line_1)
    profiles.WriteString(cfg, "Setup Screen", "Text Line 1", *c.text_line_1);
  else
    profiles.DeleteKey(cfg, "Setup Screen", "Text Line 1");

  ASSERT_EQ(RunSetup(machine, kSampleSourceDir, "", {"/VERYSILENT", "/DIR=C:\\Apps\\Orbit"}).exit_code, kExitSuccess);
  RegistryStore& reg = tm.services().registry;
  const std::vector<String> keys = reg.SubKeyNames(RegRoot::LocalMachine, kUninstallList);
  ASSERT_NE(std::find(keys.begin(), keys.end(), c.title), keys.end()) << "registered under \"" << c.title << "\"";
  const String key = String(kUninstallList) + "\\" + c.title;
  const auto command = reg.QueryValue(RegRoot::LocalMachine, key, "UninstallString");
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->data, "\"C:\\Apps\\Orbit\\setup.exe\" " + c.title);

  const ProgramRun removal = RunSetup(machine, "C:\\WINDOWS", "click Remove\nanswer all\n", sim::SplitCommandLine(command->data).args);
  EXPECT_EQ(removal.exit_code, kExitSuccess) << removal.stop_message << removal.output;
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, key));
  EXPECT_FALSE(tm.files().DirectoryExists("C:\\Apps\\Orbit"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Titles,
    ::testing::Values(TitleCase{"plain", "Orbit Notes", "Orbit Notes"},
                      TitleCase{"two_blanks", "Orbit  Notes", "Orbit  Notes"},
                      // Quoted, so that the profile read keeps the closing blank.
                      TitleCase{"closing_blank", "\"Orbit Notes \"", "Orbit Notes "},
                      TitleCase{"tab_inside", "Orbit\tNotes", "Orbit\tNotes"},
                      TitleCase{"no_text_line_1", std::nullopt, "Initializing Wizard For Trevosa  ....."}),
    [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace trevosa::test
