// Titles as authors write them ("Text Line 1", or none: the design text), installed and then
// removed through the registered UninstallString, split into words as Windows splits a command
// line: the removal finds its application again whatever blanks the title holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_snapshot.h"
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
  std::optional<String> in_command = std::nullopt;  // how the uninstall command gives it; nullopt: as it is
};

// A machine with the sample distribution, its title as text_line_1 gives it.
void PlaceWithTitle(TempMachine& tm, const std::optional<String>& text_line_1) {
  sim::SimMachine& machine = tm.machine();
  machine.settings().Set("Clock", "Now", "2026-12-15 09:05:07");
  PlaceDistribution(machine, kSampleSourceDir);
  PlaceSegments(machine, kSampleSourceDir, 4096);
  ProfileStore& profiles = tm.services().profiles;
  const String cfg = String(kSampleSourceDir) + "install.cfg";
  if (text_line_1)
    profiles.WriteString(cfg, "Setup Screen", "Text Line 1", *text_line_1);
  else
    profiles.DeleteKey(cfg, "Setup Screen", "Text Line 1");
}

class Titles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Titles, InstalledAndRemovedByTheRegisteredCommandLine) {
  const TitleCase& c = GetParam();
  TempMachine tm;
  sim::SimMachine& machine = tm.machine();
  PlaceWithTitle(tm, c.text_line_1);

  ASSERT_EQ(RunSetup(machine, kSampleSourceDir, "", {"/VERYSILENT", "/DIR=C:\\Apps\\Orbit"}).exit_code, kExitSuccess);
  RegistryStore& reg = tm.services().registry;
  const std::vector<String> keys = reg.SubKeyNames(RegRoot::LocalMachine, kUninstallList);
  ASSERT_NE(std::find(keys.begin(), keys.end(), c.title), keys.end()) << "registered under \"" << c.title << "\"";
  const String key = String(kUninstallList) + "\\" + c.title;
  const auto command = reg.QueryValue(RegRoot::LocalMachine, key, "UninstallString");
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->data, "\"C:\\Apps\\Orbit\\setup.exe\" " + c.in_command.value_or(c.title));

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
                      TitleCase{"no_text_line_1", std::nullopt, "Initializing Wizard For Trevosa  ....."},
                      // Quotes, and words the program would take for its switches, would change
                      // what the command gives it: the title goes as one quoted word.
                      TitleCase{"quotes", "Orbit \"Pro\" Notes", "Orbit \"Pro\" Notes",
                                "\"Orbit \\\"Pro\\\" Notes\""},
                      TitleCase{"switch_word", "Orbit /S", "Orbit /S", "\"Orbit /S\""},
                      TitleCase{"switch_with_value", "Orbit -log=notes.txt", "Orbit -log=notes.txt",
                                "\"Orbit -log=notes.txt\""}),
    [](const auto& info) { return String(info.param.name); });

struct RefusedTitle {
  const char* name;
  String text_line_1;
  String stopped;  // the run log's "Stopped: " line
};

const String kNoTitle =
    "Setup cannot install this application: its title ([Setup Screen] Text Line 1 of install.cfg) is empty, and the "
    "title names the application's Add/Remove entry and its uninstall command.";

class RefusedTitles : public ::testing::TestWithParam<RefusedTitle> {};

// A title that cannot name the application's Add/Remove entry, or that its uninstall command
// cannot give back, would leave an install that no removal finds: refused before anything is
// done, 1603, the machine as it was but for the run log.
TEST_P(RefusedTitles, EndTheInstallWith1603AndChangeNothing) {
  const RefusedTitle& c = GetParam();
  TempMachine tm;
  PlaceWithTitle(tm, c.text_line_1);
  const sim::MachineSnapshot before = sim::MachineSnapshot::Take(tm.machine().dir());
  const ProgramRun run =
      RunSetup(tm.machine(), kSampleSourceDir, "", {"/VERYSILENT", "/DIR=C:\\Apps\\Orbit", "/LOG=C:\\install.log"});
  EXPECT_EQ(run.exit_code, kExitFailed) << run.stop_message;
  const String log = tm.files().ReadWholeFile("C:\\install.log");
  EXPECT_NE(log.find("Stopped: " + c.stopped + "\r\n"), String::npos) << log;
  sim::MachineSnapshot after = sim::MachineSnapshot::Take(tm.machine().dir());
  after.Erase("file c/install.log");
  EXPECT_EQ(sim::Differences(before, after), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTitles,
    ::testing::Values(RefusedTitle{"empty", "", kNoTitle},
                      // Quoted, so that the profile read keeps the blanks.
                      RefusedTitle{"blanks", "\"   \"", kNoTitle},
                      RefusedTitle{"backslash", "Orbit\\Notes",
                                   "Setup cannot install \"Orbit\\Notes\": its title holds a backslash, which cannot be "
                                   "in the name of the application's Add/Remove entry."},
                      RefusedTitle{"a_switch", "/S",
                                   "Setup cannot install \"/S\": its title is one of the program's switches, which its "
                                   "uninstall command cannot give it as a title."}),
    [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace trevosa::test
