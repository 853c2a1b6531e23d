// The sample distribution installed on fresh simulated machines the way a user does it, page by
// page, and removed again the way Windows starts the removal: the resulting machine is compared
// with a golden dump, and after the removal with the machine as it was before the install.
#include <gtest/gtest.h>

#include "e2e/canaries.h"
#include "e2e/going_on_front_end.h"
#include "support/golden_file.h"
#include "e2e/leftovers.h"
#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/machine_snapshot.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbit Notes";

struct Scenario {
  const char* name;
  bool old_layout;
  String desktop;            // the user's desktop folder on this layout
  String install_dir;        // where the application lands, with trailing backslash
  std::vector<String> user_files;  // canaries planted before the install
  String install_script;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Welcome, licence, directory, shortcuts, summary, install, Finished. The shortcut list has
// three rows per record (Start menu, desktop, Quick Launch): Orbit Notes X,X,X; Read Me -,X,-;
// Shared Notes X,-,-.
const Scenario kScenarios[] = {
    {"proposed_directory", false, "C:\\Documents and Settings\\User\\Desktop\\",
     "C:\\Program Files\\Orbit Labs\\Orbit Notes\\",
     {"C:\\Program Files\\Orbit Labs\\notes-backup.txt", "C:\\Program Files\\user.txt",
      "C:\\WINDOWS\\user.ini", "C:\\Documents and Settings\\User\\Desktop\\My Notes.txt",
      "C:\\WINDOWS\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch\\Browser.lnk"},
     "click Next1\n"
     "click Accept\n"
     "click Next1\n"
     "toggle ListView1 5\n"
     "toggle ListView1 6\n"
     "check CheckBox1\n"
     "check CheckBox2\n"
     "click Next1\n"
     "click Next1\n"
     "click Finished1\n"},
    {"folder_of_the_user_old_layout", true, "C:\\WINDOWS\\Desktop\\", "C:\\Tools\\Orbit\\",
     {"C:\\Tools\\Orbit\\my own notes.txt", "C:\\Tools\\keep.txt", "C:\\Program Files\\user.txt",
      "C:\\WINDOWS\\user.ini", "C:\\WINDOWS\\Desktop\\My Notes.txt"},
     "click Next1\n"
     "click Accept\n"
     "text Main_Dir C:\\Tools\\Orbit\n"
     "click Next1\n"
     "answer yes\n"
     "toggle ListView1 1\n"
     "check CheckBox2\n"
     "click Next1\n"
     "click Next1\n"
     "click reboot\n"
     "click Finished1\n"},
};

class InstallAndRemove : public ::testing::TestWithParam<Scenario> {
 protected:
  InstallAndRemove() : machine_(sim::MachineLayout{"C:\\WINDOWS", !GetParam().old_layout}) {
    // A fixed clock makes the work directory's name, and so the whole dump, the same every run.
    machine_.machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
    canaries_.Plant(machine_.files(), GetParam().user_files);
    PlaceDistribution(machine_.machine(), kSampleSourceDir);
    PlaceSegments(machine_.machine(), kSampleSourceDir, 2048);
  }

  sim::MachineSnapshot Snapshot() { return sim::MachineSnapshot::Take(machine_.machine().dir()); }

  TempMachine machine_;
  Canaries canaries_;
};

TEST_P(InstallAndRemove, InstallsAsGoldenAndRemovesWhatItMade) {
  const Scenario& s = GetParam();
  const sim::MachineSnapshot before = Snapshot();

  const ProgramRun install = RunSetup(machine_.machine(), kSampleSourceDir, s.install_script);
  ASSERT_EQ(install.exit_code, 0) << install.stop_message;
  ExpectMatchesGolden(Snapshot().Text(), "e2e/" + String(s.name) + ".installed");
  EXPECT_TRUE(canaries_.Damaged(machine_.files()).empty());

  // Windows starts the registered command from a directory of its own.
  RegistryStore& reg = machine_.services().registry;
  const auto command = reg.QueryValue(RegRoot::LocalMachine, kUninstallKey, "UninstallString");
  ASSERT_TRUE(command.has_value());
  const sim::CommandLine line = sim::SplitCommandLine(command->data);
  EXPECT_EQ(line.program, s.install_dir + "setup.exe");
  EXPECT_EQ(line.args, (std::vector<String>{"Orbit", "Notes"}));
  const ProgramRun removal = RunSetup(machine_.machine(), "C:\\WINDOWS", "click Remove\nanswer all\n", line.args);
  ASSERT_EQ(removal.exit_code, 0) << removal.stop_message;

  EXPECT_EQ(UnexplainedDifferences(before, Snapshot(), SampleLeftOvers()), std::vector<String>{});
  EXPECT_EQ(canaries_.Damaged(machine_.files()), std::vector<String>{});
}

// Installed a second time over the first (a repair) and removed once: the machine is as it was
// before the first install. The second run finds the first one's files as it would write them
// and leaves them; they stay the install's own, the shared runtime in System too. Nothing of the
// first install's is left in the backup folder after the second commits.
TEST(InstallTwice, OneRemovalTakesWhatTheFirstInstallMade) {
  TempMachine machine;
  machine.machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
  PlaceDistribution(machine.machine(), kSampleSourceDir);
  PlaceSegments(machine.machine(), kSampleSourceDir, 2048);
  const sim::MachineSnapshot before = sim::MachineSnapshot::Take(machine.machine().dir());
  for (int run = 1; run <= 2; ++run) {
    GoingOnFrontEnd front("click Next1\nclick Accept\nclick Next1\nclick Next1\nclick Next1\n");
    const EndedRun install = RunSetupWith(machine.machine(), front, kSampleSourceDir);
    ASSERT_TRUE(install.ended_by_itself && install.exit_code == 0) << "install " << run << ": " << install.waiting_on;
  }
  // The earlier kept journal is not kept once the second install has committed.
  for (const FindData& backup : machine.files().FindFiles("C:\\Program Files\\Orbit Labs\\Orbit Notes\\install-backup\\*.*"))
    EXPECT_TRUE(backup.name == "." || backup.name == "..") << backup.name;
  const auto command = machine.services().registry.QueryValue(RegRoot::LocalMachine, kUninstallKey, "UninstallString");
  ASSERT_TRUE(command.has_value());
  GoingOnFrontEnd front("click Remove\n");
  const EndedRun removal =
      RunSetupWith(machine.machine(), front, "C:\\WINDOWS", sim::SplitCommandLine(command->data).args);
  ASSERT_TRUE(removal.ended_by_itself) << removal.waiting_on;
  EXPECT_EQ(UnexplainedDifferences(before, sim::MachineSnapshot::Take(machine.machine().dir()), SampleLeftOvers()),
            std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(Sample, InstallAndRemove, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace trevosa::test
