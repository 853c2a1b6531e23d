// The sample distribution installed and removed unattended, as an administrator deploys it:
// /VERYSILENT with /DIR, then the registered QuietUninstallString; no box is shown, and the
// exit code says how each run ended.
#include <gtest/gtest.h>

#include "e2e/leftovers.h"
#include "platform/sim/machine_snapshot.h"
#include "e2e/program_run.h"
#include "platform/sim/command_line.h"
#include "e2e/sample_distribution.h"
#include "install/directories.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/scripted_dialogs.h"
#include "setup/run_state.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbit Notes";

class Unattended : public ::testing::Test {
 protected:
  Unattended() {
    machine_.machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
    PlaceDistribution(machine_.machine(), kSampleSourceDir);
    PlaceSegments(machine_.machine(), kSampleSourceDir, 2048);
  }
  sim::MachineSnapshot Snapshot() { return sim::MachineSnapshot::Take(machine_.machine().dir()); }
  FileSystem& files() { return machine_.files(); }

  TempMachine machine_;
};

TEST_F(Unattended, InstallsWithoutQuestionsAndTheQuietCommandRemovesIt) {
  const sim::MachineSnapshot before = Snapshot();
  const ProgramRun install = RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT", "/DIR=C:\\Program Files\\Orbit"});
  ASSERT_EQ(install.exit_code, kExitSuccess) << install.stop_message;
  EXPECT_TRUE(machine_.machine().dialogs().shown().empty());
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Orbit\\setup.exe"));
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Orbit\\uninstaller.cfg"));

  RegistryStore& reg = machine_.services().registry;
  const auto quiet = reg.QueryValue(RegRoot::LocalMachine, kUninstallKey, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  EXPECT_EQ(quiet->data, "\"C:\\Program Files\\Orbit\\setup.exe\" Orbit Notes /VERYSILENT");
  const sim::CommandLine line = sim::SplitCommandLine(quiet->data);
  const ProgramRun removal = RunSetup(machine_.machine(), "C:\\WINDOWS", "", line.args);
  ASSERT_EQ(removal.exit_code, kExitSuccess) << removal.stop_message;
  EXPECT_TRUE(machine_.machine().dialogs().shown().empty());
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\Orbit"));
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, kUninstallKey));
  // "Delete Anyway?" is answered No: files of the install in the Windows directory stay.
  for (const String& difference : UnexplainedDifferences(before, Snapshot(), SampleLeftOvers()))
    EXPECT_NE(difference.find("WINDOWS"), String::npos) << difference;
}

struct EndCase {
  const char* name;
  std::vector<String> args;
  String blocking_dir;  // a directory made before the run, with its parents; empty: none
  int exit_code;
};

class UnattendedEnd : public Unattended, public ::testing::WithParamInterface<EndCase> {};

// A file that cannot be copied fails the run; a folder that already holds files is used only
// when /DIR named it; a refused directory fails without a box.
TEST_P(UnattendedEnd, GivesItsExitCode) {
  const EndCase& c = GetParam();
  if (!c.blocking_dir.empty()) install::CreateDirectoryWithParents(files(), c.blocking_dir, nullptr);
  const ProgramRun run = RunSetup(machine_.machine(), kSampleSourceDir, "", c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.stop_message;
  EXPECT_TRUE(machine_.machine().dialogs().shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnattendedEnd,
    ::testing::Values(EndCase{"file_not_copied", {"/S", "/DIR=C:\\Apps\\Orbit"}, "C:\\Apps\\Orbit\\setup.exe", kExitFailed},
                      EndCase{"folder_with_files_named", {"-verysilent", "-dir=\"C:\\Apps\\Orbit\""}, "C:\\Apps\\Orbit\\keep",
                              kExitSuccess},
                      EndCase{"folder_with_files_proposed", {"/VERYSILENT"},
                              "C:\\Program Files\\Orbit Labs\\Orbit Notes\\keep", kExitFailed},
                      EndCase{"into_the_proposed_folder", {"/VERYSILENT"}, "", kExitSuccess},
                      EndCase{"drive_root_refused", {"/VERYSILENT", "/DIR=C:\\"}, "", kExitFailed}),
    [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace trevosa::test
