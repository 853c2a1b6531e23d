// The installation directory as users type it on the directory page and administrators give it
// with /DIR: every form the directory check accepts is installed at its normal form and removed
// again by the registered command; every form it refuses is refused with its message, and
// nothing is installed.
#include <gtest/gtest.h>

#include "e2e/going_on_front_end.h"
#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/scripted_dialogs.h"
#include "setup/run_state.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbit Notes";

struct DirInput {
  const char* name;
  String text;
  String normal;   // where the install goes; empty: refused
  String refusal;  // the "Destination Directory" box; empty: accepted
};

const String kFullPathPlease = "Please give the whole path of the folder, starting with its drive letter (such as C:\\). ";
const String kOtherName = "Please choose another name. ";
const String kLocalDrive = "Please choose a folder on a local drive. ";

const DirInput kInputs[] = {
    {"backslashes", "C:\\Apps\\Orbit", "C:\\Apps\\Orbit", ""},
    {"forward_slashes", "C:/Apps/Fwd", "C:\\Apps\\Fwd", ""},
    {"dots_and_closing_separator", "c:\\Apps\\.\\Sub\\..\\Dots\\", "C:\\Apps\\Dots", ""},
    {"drive_relative", "C:Apps\\Rel", "", kFullPathPlease + "\"C:Apps\\Rel\" is not a full path."},
    {"relative", "Apps\\Rel", "", kFullPathPlease + "\"Apps\\Rel\" is not a full path."},
    {"root_relative", "\\Apps\\Rel", "", kFullPathPlease + "\"\\Apps\\Rel\" is not a full path."},
    {"network", "\\\\server\\share\\App", "",
     kLocalDrive + "Setup cannot install to the network path \\\\server\\share\\App."},
    {"device_path", "\\\\?\\C:\\App", "", kLocalDrive + "\\\\?\\C:\\App is a device path, which Setup cannot install to."},
    {"device_name", "C:\\Apps\\CON", "", kOtherName + "\"CON\" (in C:\\Apps\\CON) is a device name that Windows reserves."},
    {"forbidden_character", "C:\\Apps\\A|B", "",
     kOtherName + "C:\\Apps\\A|B holds \"|\", which Windows does not allow in a file or folder name."},
    {"closing_dot", "C:\\Apps\\Rel.", "",
     kOtherName + "\"Rel.\" (in C:\\Apps\\Rel.) ends in a dot, which Windows would drop from the name."},
    {"too_long", "C:\\" + String(232, 'x'), "",
     "Please choose a shorter folder. Installed there, C:\\" + String(232, 'x') +
         "\\docs\\guide\\shortcuts.txt would be 260 characters long; Windows allows 259."},
};

class InstallDirInputs : public ::testing::TestWithParam<DirInput> {
 protected:
  InstallDirInputs() {
    machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
    PlaceDistribution(machine(), kSampleSourceDir);
    PlaceSegments(machine(), kSampleSourceDir, 4096);
  }
  sim::SimMachine& machine() { return machine_.machine(); }
  FileSystem& files() { return machine_.files(); }
  RegistryStore& registry() { return machine_.services().registry; }

  // What an accepted form leaves: the files at the normal form, registered there; the
  // registered quiet command then takes all of it away.
  void ExpectInstalledAndRemoved(const String& normal) {
    EXPECT_TRUE(files().FileExists(normal + "\\bin\\orbit.exe")) << normal;
    const auto command = registry().QueryValue(RegRoot::LocalMachine, kUninstallKey, "QuietUninstallString");
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->data, "\"" + normal + "\\setup.exe\" Orbit Notes /VERYSILENT");
    const auto location = registry().QueryValue(RegRoot::LocalMachine, kUninstallKey, "InstallLocation");
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->data, normal + "\\");
    const ProgramRun removal = RunSetup(machine(), "C:\\WINDOWS", "", sim::SplitCommandLine(command->data).args);
    EXPECT_EQ(removal.exit_code, kExitSuccess) << removal.stop_message;
    EXPECT_FALSE(files().DirectoryExists(normal));
    EXPECT_FALSE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey));
  }
  void ExpectNothingInstalled() {
    EXPECT_FALSE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey));
    EXPECT_FALSE(files().DirectoryExists("C:\\Apps"));
    EXPECT_FALSE(files().FileExists("C:\\WINDOWS\\System\\orbitrt.dll"));
  }

  TempMachine machine_;
};

// Typed on the directory page: a refused form gets its box and the wizard stays there.
TEST_P(InstallDirInputs, ThroughTheDirectoryPage) {
  const DirInput& c = GetParam();
  String script = "click Next1\nclick Accept\ntext Main_Dir " + c.text + "\nclick Next1\n";
  if (c.refusal.empty()) script += "click Next1\nclick Next1\n";  // shortcuts, summary: "&Install"
  GoingOnFrontEnd user(script);
  const EndedRun run = RunSetupWith(machine(), user, kSampleSourceDir);
  std::vector<String> boxes;
  for (const auto& box : machine().dialogs().shown())
    if (box.caption == "Destination Directory") boxes.push_back(box.text);
  if (c.refusal.empty()) {
    ASSERT_TRUE(run.ended_by_itself) << run.waiting_on << run.escaped;
    EXPECT_EQ(run.exit_code, kExitSuccess);
    EXPECT_EQ(boxes, std::vector<String>{});
    ExpectInstalledAndRemoved(c.normal);
  } else {
    EXPECT_FALSE(run.ended_by_itself);
    EXPECT_NE(run.waiting_on.find("page 2"), String::npos) << run.waiting_on;
    EXPECT_EQ(boxes, std::vector<String>{c.refusal});
    ExpectNothingInstalled();
  }
}

// Given with /DIR to an unattended install: a refused form fails the run (1603) with the
// reason in the run log and no box.
TEST_P(InstallDirInputs, ThroughDirHeadless) {
  const DirInput& c = GetParam();
  const ProgramRun run =
      RunSetup(machine(), kSampleSourceDir, "", {"/VERYSILENT", "/DIR=" + c.text, "/LOG=C:\\install.log"});
  EXPECT_TRUE(machine().dialogs().shown().empty());
  if (c.refusal.empty()) {
    EXPECT_EQ(run.exit_code, kExitSuccess) << run.stop_message;
    ExpectInstalledAndRemoved(c.normal);
  } else {
    EXPECT_EQ(run.exit_code, kExitFailed);
    const String log = files().ReadWholeFile("C:\\install.log");
    EXPECT_NE(log.find("Box \"Destination Directory\": " + c.refusal + " -> OK\r\n"), String::npos) << log;
    ExpectNothingInstalled();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, InstallDirInputs, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace trevosa::test
