// The sample distribution installed and removed unattended, as an administrator deploys it:
// /VERYSILENT with /DIR, then the registered QuietUninstallString; no box is shown, and the
// exit code says how each run ended.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/going_on_front_end.h"
#include "e2e/leftovers.h"
#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "base/version.h"
#include "install/directories.h"
#include "platform/portable/ini_text.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/machine_snapshot.h"
#include "platform/sim/scripted_dialogs.h"
#include "setup/run_state.h"
#include "support/temp_machine.h"
#include "ui/form.h"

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

// The front end the program shows its windows with; /VERYSILENT must never use it.
class WindowRecorder : public app::FrontEnd {
 public:
  void Run(ui::TForm& form) override { Shown(form); }
  void ShowModal(ui::TForm& form) override { Shown(form); }
  void ShowHelp(const String& text) override { shown.push_back("help: " + text); }
  std::vector<String> shown;

 private:
  void Shown(ui::TForm& form) {
    shown.push_back(form.Name());
    form.Close();
  }
};

// The run log's lines without their times.
std::vector<String> RunLogLines(FileSystem& files, const String& path) {
  std::vector<String> lines;
  for (const String& line : SplitNonEmpty(files.ReadWholeFile(path), "\r\n")) lines.push_back(line.substr(9));
  return lines;
}

bool StartsAny(const std::vector<String>& lines, const String& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const String& l) { return StartsWith(l, prefix); });
}

TEST_F(Unattended, InstallsWithoutQuestionsAndTheQuietCommandRemovesIt) {
  const sim::MachineSnapshot before = Snapshot();
  WindowRecorder windows;
  const EndedRun install = RunSetupWith(machine_.machine(), windows, kSampleSourceDir,
                                        {"/VERYSILENT", "/DIR=C:\\Program Files\\Orbit", "/LOG=C:\\Logs\\..\\install.log"});
  ASSERT_TRUE(install.ended_by_itself) << install.waiting_on << install.escaped;
  ASSERT_EQ(install.exit_code, kExitSuccess);
  EXPECT_EQ(windows.shown, std::vector<String>{});
  EXPECT_TRUE(machine_.machine().dialogs().shown().empty());
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Orbit\\setup.exe"));
  EXPECT_TRUE(files().FileExists("C:\\Program Files\\Orbit\\uninstaller.cfg"));

  // The run log names every file the install wrote, each shortcut and value, and the result.
  const std::vector<String> log = RunLogLines(files(), "C:\\install.log");
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], String("Trevosa setup program ") + kTrevosaVersion);
  EXPECT_EQ(log[1], "Command line: /VERYSILENT \"/DIR=C:\\Program Files\\Orbit\" /LOG=C:\\Logs\\..\\install.log");
  EXPECT_EQ(log[3], "Mode: install, very silent (no window), directory C:\\Program Files\\Orbit");
  EXPECT_EQ(log.back(), "Result: success (exit code 0)");
  const IniText uninstall_log(files().ReadWholeFile("C:\\Program Files\\Orbit\\uninstaller.cfg"));
  const std::vector<String> installed = uninstall_log.KeyNames("Installed Files");
  ASSERT_GT(installed.size(), 20u);
  for (const String& file : installed) {
    if (EndsWith(file, "uninstaller.cfg")) continue;
    const bool link = EndsWith(file, ".lnk");
    const bool ini = EndsWith(file, ".ini") && StartsWith(file, "C:\\WINDOWS\\");
    EXPECT_TRUE(StartsAny(log, (link ? "Shortcut " : ini ? "INI " : "Copied ") + file + (link || ini ? " " : " ("))) << file;
  }
  for (const char* line : {"Registry HKEY_LOCAL_MACHINE\\Software\\Orbit Labs\\Orbit Notes Version=2.0",
                           "INI C:\\WINDOWS\\orbit.ini [Options] Theme=Dusk"})
    EXPECT_TRUE(StartsAny(log, line)) << line;

  RegistryStore& reg = machine_.services().registry;
  const auto quiet = reg.QueryValue(RegRoot::LocalMachine, kUninstallKey, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  EXPECT_EQ(quiet->data, "\"C:\\Program Files\\Orbit\\setup.exe\" Orbit Notes /VERYSILENT");
  sim::CommandLine line = sim::SplitCommandLine(quiet->data);
  line.args.push_back("/LOG=uninstall.log");  // relative: in the directory it was started from
  const EndedRun removal = RunSetupWith(machine_.machine(), windows, "C:\\WINDOWS", line.args);
  ASSERT_TRUE(removal.ended_by_itself) << removal.waiting_on << removal.escaped;
  ASSERT_EQ(removal.exit_code, kExitSuccess);
  EXPECT_EQ(windows.shown, std::vector<String>{});
  EXPECT_TRUE(machine_.machine().dialogs().shown().empty());
  const std::vector<String> removal_log = RunLogLines(files(), "C:\\WINDOWS\\uninstall.log");
  EXPECT_EQ(removal_log[3], "Mode: uninstall, very silent (no window)");
  EXPECT_EQ(removal_log.back(), "Result: success (exit code 0)");
  EXPECT_TRUE(StartsAny(removal_log, "Kept folder C:\\Program Files\\Orbit: it holds the running setup program"));
  for (const String& file : installed) {
    if (EndsWith(file, "\\setup.exe")) continue;  // the batch's, once the program has ended
    // Shortcuts go without a question; other files in the Windows directory are kept (No).
    const bool asked = StartsWith(file, "C:\\WINDOWS\\") && !EndsWith(file, ".lnk");
    EXPECT_TRUE(StartsAny(removal_log, (asked ? "Kept " : "Removed file ") + file)) << file;
  }
  EXPECT_TRUE(StartsAny(removal_log, "Box \"Confirm\": File Possible used by Windows. C:\\WINDOWS\\System\\orbitrt.dll "
                                     "Delete Anyway? -> No"));
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\Orbit"));
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, kUninstallKey));
  // "Delete Anyway?" is answered No: files of the install in the Windows directory stay.
  sim::MachineSnapshot after = Snapshot();
  after.Erase("file c/install.log");
  after.Erase("file c/WINDOWS/uninstall.log");
  for (const String& difference : UnexplainedDifferences(before, after, SampleLeftOvers()))
    EXPECT_NE(difference.find("WINDOWS"), String::npos) << difference;
}

// A user who wants out of a /SILENT run: closes the expander's window and the setup window
// while the payload is expanded, and would press Cancel if it could.
class ImpatientUser : public app::FrontEnd {
 public:
  void Run(ui::TForm& form) override {
    main_ = &form;
    inner_.Run(form);
  }
  void ShowModal(ui::TForm& form) override {
    const ui::TControl* cancel = main_->Find("Cancel1");
    cancel_enabled = cancel && cancel->Enabled();
    form.UserClose();
    main_->UserClose();
    inner_.ShowModal(form);
  }
  void ShowHelp(const String&) override {}
  bool cancel_enabled = false;

 private:
  ui::TForm* main_ = nullptr;
  GoingOnFrontEnd inner_{""};
};

// With /NOCANCEL the closes are refused and the install completes; without it the run ends
// there, cancelled.
TEST_F(Unattended, NoCancelKeepsASilentRunGoing) {
  for (const bool no_cancel : {false, true}) {
    TempMachine fresh;
    fresh.machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
    PlaceDistribution(fresh.machine(), kSampleSourceDir);
    PlaceSegments(fresh.machine(), kSampleSourceDir, 2048);
    std::vector<String> args = {"/SILENT", "/DIR=C:\\Apps\\Orbit"};
    if (no_cancel) args.push_back("/NOCANCEL");
    ImpatientUser user;
    const EndedRun run = RunSetupWith(fresh.machine(), user, kSampleSourceDir, args);
    ASSERT_TRUE(run.ended_by_itself) << run.waiting_on << run.escaped;
    EXPECT_EQ(run.exit_code, no_cancel ? kExitSuccess : kExitCancelled);
    EXPECT_EQ(user.cancel_enabled, !no_cancel);
    EXPECT_EQ(fresh.files().FileExists("C:\\Apps\\Orbit\\bin\\orbit.exe"), no_cancel);
  }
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

// A second unattended install into the folder of the first (a repair, or an upgrade as
// "winget upgrade" starts it: /VERYSILENT and no /DIR) goes on: the folder holds this
// application's install. A folder of anything else is refused, and the run log says why.
TEST_F(Unattended, AnInstallOverTheSameApplicationGoesOnAndAnotherFolderIsRefusedWithItsReason) {
  const String folder = "C:\\Program Files\\Orbit Labs\\Orbit Notes";
  install::CreateDirectoryWithParents(files(), folder, nullptr);
  files().WriteWholeFile(folder + "\\notes.txt", "the user's");
  EXPECT_EQ(RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT", "/LOG=C:\\full.log"}).exit_code,
            kExitFailed);
  std::vector<String> lines = RunLogLines(files(), "C:\\full.log");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Stopped: the folder C:\\Program Files\\Orbit Labs\\Orbit Notes already holds files, and not "
                      "of an earlier install of this application; unattended, setup installs into such a folder only "
                      "when /DIR names it"),
            lines.end());
  files().DeleteFile(folder + "\\notes.txt");

  ASSERT_EQ(RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT"}).exit_code, kExitSuccess);
  EXPECT_EQ(RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT", "/LOG=C:\\again.log"}).exit_code,
            kExitSuccess);
  EXPECT_TRUE(machine_.services().registry.KeyExists(RegRoot::LocalMachine, kUninstallKey));

  // Another application's install, even with /DIR: its uninstall log would be replaced.
  const String installed_log = folder + "\\uninstaller.cfg";
  IniText other(files().ReadWholeFile(installed_log));
  other.Set("Name", "Title", "Orbit Notes Beta");
  files().WriteWholeFile(installed_log, other.Text());
  EXPECT_EQ(RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT", "/DIR=" + folder, "/LOG=C:\\refused.log"})
                .exit_code,
            kExitFailed);
  lines = RunLogLines(files(), "C:\\refused.log");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Box \"Destination Directory\": Please choose another folder for the installation. " + folder +
                          " already holds uninstaller.cfg, a name Setup uses for its own files there. -> OK"),
            lines.end());
  EXPECT_EQ(files().ReadWholeFile(installed_log), other.Text());
}

// Installed into a folder an administrator named, the application is upgraded there by a run
// without /DIR (as "winget upgrade" starts it), and a run naming another folder is refused
// before anything is done: two installs under one Add/Remove entry would leave the first for good.
TEST_F(Unattended, AnUpgradeGoesWhereTheApplicationIsAndAnotherFolderIsRefused) {
  ASSERT_EQ(RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT", "/DIR=C:\\Apps\\Orbit"}).exit_code,
            kExitSuccess);
  const auto registered = [&] {
    return machine_.services().registry.QueryValue(RegRoot::LocalMachine, kUninstallKey, "UninstallString")->data;
  };
  const String command = registered();
  EXPECT_EQ(RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT"}).exit_code, kExitSuccess);
  EXPECT_EQ(registered(), command);
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\Orbit Labs"));

  const sim::MachineSnapshot before = Snapshot();
  EXPECT_EQ(RunSetup(machine_.machine(), kSampleSourceDir, "", {"/VERYSILENT", "/DIR=C:\\Apps\\Second", "/LOG=C:\\second.log"})
                .exit_code,
            kExitFailed);
  const std::vector<String> lines = RunLogLines(files(), "C:\\second.log");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Box \"Destination Directory\": Orbit Notes is already installed in C:\\Apps\\Orbit. Please "
                      "install it into that folder, or remove it first to install it into C:\\Apps\\Second. -> OK"),
            lines.end());
  files().DeleteFile("C:\\second.log");
  EXPECT_EQ(UnexplainedDifferences(before, Snapshot(), {}), std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnattendedEnd,
    ::testing::Values(EndCase{"file_not_copied", {"/S", "/DIR=C:\\Apps\\Orbit"}, "C:\\Apps\\Orbit\\setup.exe", kExitFailed},
                      EndCase{"folder_with_files_named", {"-verysilent", "-dir=\"C:\\Apps\\Orbit\""}, "C:\\Apps\\Orbit\\keep",
                              kExitSuccess},
                      EndCase{"folder_with_files_proposed", {"/VERYSILENT"},
                              "C:\\Program Files\\Orbit Labs\\Orbit Notes\\keep", kExitFailed},
                      EndCase{"into_the_proposed_folder", {"/VERYSILENT"}, "", kExitSuccess},
                      EndCase{"drive_root_refused", {"/VERYSILENT", "/DIR=C:\\"}, "", kExitFailed},
                      EndCase{"silent_boxes_suppressed", {"/SILENT", "/SUPPRESSMSGBOXES", "/DIR=C:\\"}, "", kExitFailed},
                      EndCase{"silent_no_cancel", {"/SILENT", "/NOCANCEL", "/SUPPRESSMSGBOXES"}, "", kExitSuccess},
                      EndCase{"log_not_writable", {"/VERYSILENT", "/LOG=C:\\No Such Folder\\run.log"}, "", kExitFailed}),
    [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace trevosa::test
