// Setups running at the same time on one machine, as an administrator's tools or an impatient
// user start them: the runs take turns in a fixed order (taking_turns.h), the machine's clock
// stands still, so every run is started "in the same second".
#include <gtest/gtest.h>

#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "e2e/taking_turns.h"
#include "platform/sim/machine_settings.h"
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

}  // namespace
}  // namespace trevosa::test
