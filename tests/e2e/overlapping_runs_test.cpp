// Setups running at the same time on one machine, as an administrator's tools or an impatient
// user start them: the runs take turns in a fixed order (taking_turns.h), the machine's clock
// stands still, so every run is started "in the same second".
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "e2e/taking_turns.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/scripted_dialogs.h"
#include "setup/run_state.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

const char* const kLiteSourceDir = "C:\\Downloads\\Orbit Lite Setup\\";
const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class OverlappingRuns : public ::testing::Test {
 protected:
  OverlappingRuns() {
    machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
    for (const char* dir : {kSampleSourceDir, kLiteSourceDir}) {
      PlaceDistribution(machine(), dir);
      PlaceSegments(machine(), dir, 4096);
    }
    // Another application: its own title, so its own registration.
    machine().services().profiles.WriteString(String(kLiteSourceDir) + "install.cfg", "Setup Screen", "Text Line 1",
                                              "Orbit Lite");
  }
  sim::SimMachine& machine() { return machine_.machine(); }
  FileSystem& files() { return machine_.files(); }

  std::vector<String> LeftInTemp() {
    std::vector<String> names;
    for (const FindData& e : files().FindFiles("C:\\WINDOWS\\Temp\\trevosa_*")) names.push_back(e.name);
    return names;
  }

  TempMachine machine_;
};

// The run log's lines without their times.
std::vector<String> RunLogLines(FileSystem& files, const String& path) {
  std::vector<String> lines;
  for (const String& line : SplitNonEmpty(files.ReadWholeFile(path), "\r\n")) lines.push_back(line.substr(9));
  return lines;
}

bool Contains(const std::vector<String>& lines, const String& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Both runs name the same work folder (the same start second). The first makes it and expands
// its payload there; the second must make another, install from it and remove only its own
// when it ends; then the first installs from its folder, which is still whole.
TEST_F(OverlappingRuns, TwoSetupsStartedInTheSameSecondBothComplete) {
  Turns turns(2, {0, 1, 0, 1});
  TakingTurnsFrontEnd first(turns, 0, files()), second(turns, 1, files());
  first.PassBefore("DisplayScreen");  // its work folder named, not yet made
  first.PassAfter("UNZIP");           // its payload expanded into it
  second.PassBefore("DisplayScreen");
  EndedRun a, b;
  RunTakingTurns(turns, {[&] { a = RunSetupWith(machine(), first, kSampleSourceDir, {"/SILENT", "/DIR=C:\\Apps\\Orbit"}); },
                         [&] { b = RunSetupWith(machine(), second, kLiteSourceDir, {"/SILENT", "/DIR=C:\\Apps\\Lite"}); }});

  for (const EndedRun* run : {&a, &b}) {
    ASSERT_TRUE(run->ended_by_itself) << run->waiting_on << run->escaped;
    EXPECT_EQ(run->exit_code, kExitSuccess);
  }
  RegistryStore& reg = machine().services().registry;
  for (const char* title : {"Orbit Notes", "Orbit Lite"})
    EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, String(kUninstallKey) + title)) << title;
  for (const auto& [path, bytes] : SampleInstalledFiles("C:\\Apps\\Orbit\\", "C:\\WINDOWS")) {
    EXPECT_TRUE(files().FileExists(path)) << path;
    if (StartsWith(path, "C:\\Apps\\Orbit\\")) {
      EXPECT_TRUE(files().FileExists("C:\\Apps\\Lite\\" + path.substr(14))) << path;
    }
  }
  EXPECT_EQ(LeftInTemp(), std::vector<String>{});
}

// A second start for an application whose setup runs: the first has its configuration loaded
// and waits on its welcome page; the second stops at once with 1618, with the box when a user
// is there to read it, and the first completes.
struct SecondStart {
  const char* name;
  std::vector<String> args;
  bool box;
};

class SecondStartOfOneApplication : public OverlappingRuns, public ::testing::WithParamInterface<SecondStart> {};

const char* const kInstallScript = "click Next1\nclick Accept\nclick Next1\nclick Next1\nclick Next1\n";
const char* const kAgainSourceDir = "C:\\Downloads\\Orbit Notes Again\\";

TEST_P(SecondStartOfOneApplication, EndsWith1618AndTheFirstCompletes) {
  const SecondStart& c = GetParam();
  PlaceDistribution(machine(), kAgainSourceDir);
  PlaceSegments(machine(), kAgainSourceDir, 4096);
  Turns turns(2, {0, 1});
  TakingTurnsFrontEnd first(turns, 0, files(), kInstallScript), second(turns, 1, files());
  first.PassBeforeLine(0);
  std::vector<String> args = c.args;
  args.push_back("/LOG=C:\\second.log");
  EndedRun a, b;
  RunTakingTurns(turns, {[&] { a = RunSetupWith(machine(), first, kSampleSourceDir); },
                         [&] { b = RunSetupWith(machine(), second, kAgainSourceDir, args); }});

  ASSERT_TRUE(b.ended_by_itself) << b.waiting_on << b.escaped;
  EXPECT_EQ(b.exit_code, kExitAlreadyRunning);
  const std::vector<String> log = RunLogLines(files(), "C:\\second.log");
  EXPECT_TRUE(Contains(log, "Box \"Trevosa\": Setup is already running. -> OK"));
  EXPECT_EQ(log.back(), "Result: another setup of this application is running (exit code 1618)");
  size_t boxes = 0;
  for (const auto& shown : machine().dialogs().shown()) boxes += shown.text == "Setup is already running.";
  EXPECT_EQ(boxes, c.box ? 1u : 0u);
  EXPECT_FALSE(files().DirectoryExists("C:\\Apps\\Again"));

  ASSERT_TRUE(a.ended_by_itself) << a.waiting_on << a.escaped;
  EXPECT_EQ(a.exit_code, kExitSuccess);
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Orbit Labs\\Orbit Notes\\bin\\orbit.exe"));
  EXPECT_EQ(LeftInTemp(), std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SecondStartOfOneApplication,
    ::testing::Values(SecondStart{"with_the_wizard", {"/DIR=C:\\Apps\\Again"}, true},
                      SecondStart{"very_silent", {"/VERYSILENT", "/DIR=C:\\Apps\\Again"}, false},
                      SecondStart{"silent", {"/SILENT", "/DIR=C:\\Apps\\Again"}, false}),
    [](const auto& info) { return String(info.param.name); });

// The registered removal started twice: the second, unattended, ends with 1618 and removes
// nothing; the first removes everything.
TEST_F(OverlappingRuns, ASecondRemovalOfOneApplicationEndsWith1618) {
  ASSERT_EQ(RunSetup(machine(), kSampleSourceDir, "", {"/VERYSILENT"}).exit_code, kExitSuccess);
  const auto command = machine().services().registry.QueryValue(
      RegRoot::LocalMachine, String(kUninstallKey) + "Orbit Notes", "UninstallString");
  ASSERT_TRUE(command.has_value());
  const std::vector<String> removal = sim::SplitCommandLine(command->data).args;
  std::vector<String> quiet = removal;
  quiet.insert(quiet.end(), {"/VERYSILENT", "/LOG=C:\\second.log"});

  Turns turns(2, {0, 1});
  TakingTurnsFrontEnd first(turns, 0, files(), "click Remove\n"), second(turns, 1, files());
  first.PassBeforeLine(0);
  EndedRun a, b;
  RunTakingTurns(turns, {[&] { a = RunSetupWith(machine(), first, "C:\\WINDOWS", removal); },
                         [&] { b = RunSetupWith(machine(), second, "C:\\WINDOWS", quiet); }});
  ASSERT_TRUE(b.ended_by_itself) << b.waiting_on << b.escaped;
  EXPECT_EQ(b.exit_code, kExitAlreadyRunning);
  EXPECT_EQ(RunLogLines(files(), "C:\\second.log").back(),
            "Result: another setup of this application is running (exit code 1618)");
  ASSERT_TRUE(a.ended_by_itself) << a.waiting_on << a.escaped;
  EXPECT_EQ(a.exit_code, kExitSuccess);
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\Orbit Labs\\Orbit Notes"));
  EXPECT_FALSE(machine().services().registry.KeyExists(RegRoot::LocalMachine, String(kUninstallKey) + "Orbit Notes"));
}

}  // namespace
}  // namespace trevosa::test
