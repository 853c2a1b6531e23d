#include <gtest/gtest.h>

#include <functional>

#include "app/distribution.h"
#include "setup/run_state.h"
#include "platform/sim/scripted_dialogs.h"
#include "ui/control.h"
#include "support/temp_machine.h"

namespace trevosa::app {
namespace {

using test::Distribution;
using test::RunHeadless;

// A fresh simulated machine with the two views the tests compare: the texts of the boxes shown and
// the contents of the temp folder.
struct Machine {
  trevosa::test::TempMachine tm;
  FileSystem& files() { return tm.files(); }
  std::vector<String> BoxTexts() {
    std::vector<String> texts;
    for (const auto& box : tm.machine().dialogs().shown()) texts.push_back(box.text);
    return texts;
  }
  // What the temp folder holds besides the run logs, which stay there on purpose.
  std::vector<String> Temp() {
    // Directories are listed too, so a work directory left behind shows up here even when it is
    // empty.
    std::vector<String> left = test::TreeBelow(files(), "C:\\WINDOWS\\Temp");
    std::erase_if(left, [](const String& name) { return name.starts_with("Trevosa Setup Log "); });
    return left;
  }
};

// ---- Bad input: the user sees the message, the program ends, nothing stays behind ----

struct FailCase {
  // One way to spoil a two-segment distribution. change_distribution runs before the files are
  // written and change_machine after, so the second can delete or overwrite them; either may be
  // null. The boxes are the full expected list, in order, and the script needs an answer for each.
  const char* name;
  std::function<void(Distribution&)> change_distribution;
  std::function<void(Machine&)> change_machine;
  String script;
  std::vector<String> boxes;
};

const String kInsert2 = "Please Insert Disk #2 into Floppy Drive.";
const String kError = "Error Expanding Files!!";

// cuts holds the payload size of every segment but the last, so one entry gives two segments,
// disk.001 and disk.002. Half the stream puts data in both.
void TwoSegments(Distribution& d) { d.cuts = {test::LogicalStream(d).size() / 2}; }

class ExpansionFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(ExpansionFailure, EndsTheProgramAndLeavesNoWorkDir) {
  const FailCase& c = GetParam();
  Machine m;
  Distribution d = Distribution::Sample();
  // The cut is computed from the unchanged sample. The case with a longer template makes the
  // stream a little longer afterwards, and the cut still falls inside it.
  TwoSegments(d);
  if (c.change_distribution) c.change_distribution(d);
  test::WriteDistribution(m.files(), d);
  if (c.change_machine) c.change_machine(m);

  const test::HeadlessRun run = RunHeadless(m.tm.machine(), "C:\\DIST", c.script);
  EXPECT_EQ(run.exit_code, kExitFailed) << run.output;
  EXPECT_EQ(m.BoxTexts(), c.boxes);
  // The work directory has to go on each of these failures, also when the expansion had already
  // begun.
  EXPECT_EQ(m.Temp(), std::vector<String>{});
  // Two steps up from a directory inside C:\WINDOWS\Temp lead to C:\WINDOWS, and a template taken
  // literally leads to the drive's root. Neither place may receive the directory.
  EXPECT_FALSE(m.files().DirectoryExists("C:\\WINDOWS\\evil"));
  EXPECT_FALSE(m.files().DirectoryExists("C:\\evil"));
}

// In the first case the four answers meet four boxes: OK to the two requests for disk 2, Cancel to
// the one that cannot find disk.002, and OK to the closing error. The other cases end with a
// single box, so one answer is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpansionFailure,
    ::testing::Values(
        FailCase{"second_segment_missing_cancelled",
                 nullptr,
                 [](Machine& m) { m.files().DeleteFile("C:\\DIST\\disk.002"); },
                 "answer ok\nanswer ok\nanswer cancel\nanswer ok\n",
                 {kInsert2, kInsert2,
                  "Unable to locate \"disk.002\" on this segment!\n\rCorrect and then press OK, or Cancel to abort",
                  kError}},
        FailCase{"second_segment_of_another_set",
                 nullptr,
                 [](Machine& m) { m.files().WriteWholeFile("C:\\DIST\\disk.002", "not a segment at all"); },
                 "answer ok\n",
                 {kError}},
        FailCase{"archive_data_damaged",
                 nullptr,
                 [](Machine& m) {
                   String bytes = m.files().ReadWholeFile("C:\\DIST\\disk.002");
                   // XOR with a nonzero value is sure to change the byte, while the file keeps its
                   // length, so the damage has to be noticed from the contents.
                   bytes[bytes.size() - 20] ^= 0x55;
                   m.files().WriteWholeFile("C:\\DIST\\disk.002", bytes);
                 },
                 "answer ok\n",
                 {kError}},
        FailCase{"finstall_cfg_missing",
                 nullptr,
                 [](Machine& m) { m.files().DeleteFile("C:\\DIST\\finstall.cfg"); },
                 "answer ok\n",
                 {kError}},
        FailCase{"install_cfg_unreadable",
                 nullptr,
                 // Held open by another program: the scopes it allows are unknown, and the
                 // program stops before it expands anything.
                 [](Machine& m) { m.tm.machine().SetInUse("C:\\DIST\\install.cfg", true); },
                 "answer ok\n",
                 {"Cannot open file C:\\DIST\\install.cfg (in use by another program)"}},
        FailCase{"template_leads_out_of_work_dir",
                 [](Distribution& d) { d.archives[0].template_text = "c:\\..\\..\\evil\\*.*"; },
                 nullptr,
                 "answer ok\n",
                 {kError}}),
    [](const auto& info) { return String(info.param.name); });

// ---- No segment set beside the program: one box says what is missing ----

struct MissingSetCase {
  // Becomes the last part of the test's name, for which GoogleTest accepts letters, digits and
  // underscores and needs each to be different within the suite.
  const char* name;
  String cwd;
  std::vector<String> args;
  String registered_dir;  // the UninstallString's directory for Orbit Notes; empty: not registered
  String box;             // the one box shown; empty: none (unattended)
  String stopped;         // the run log's reason
};

class MissingSet : public ::testing::TestWithParam<MissingSetCase> {};

TEST_P(MissingSet, SaysWhatIsMissingOnceAndFails) {
  const MissingSetCase& c = GetParam();
  Machine m;
  // Both directories exist but are empty: one is the current directory of a setup.exe without
  // segments, the other a registered directory without a log. C:\Nowhere from the table is left
  // out on purpose.
  for (const char* dir : {"C:\\Empty", "C:\\Gone"}) m.files().CreateDirectory(dir);
  if (!c.registered_dir.empty()) {
    const String key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbit Notes";
    m.tm.services().registry.CreateKey(RegRoot::LocalMachine, key);
    m.tm.services().registry.SetValue(RegRoot::LocalMachine, key, "UninstallString",
                                      {REG_TYPE_SZ, "\"" + c.registered_dir + "setup.exe\" Orbit Notes"});
  }
  std::vector<String> args = c.args;
  // A fixed log path lets the test read the log afterwards. The switch comes behind the title
  // words and must not be taken as part of the title.
  args.push_back("/LOG=C:\\run.log");
  // The very silent case shows no box and leaves this answer unused, which does not change its
  // exit code.
  const test::HeadlessRun run = RunHeadless(m.tm.machine(), c.cwd, "answer ok\n", args);
  EXPECT_EQ(run.exit_code, kExitFailed) << run.output;
  EXPECT_EQ(m.BoxTexts(), c.box.empty() ? std::vector<String>{} : std::vector<String>{c.box});
  const String log = m.files().ReadWholeFile("C:\\run.log");
  // The line end is part of the search, so the reason has to be complete and not just begin with
  // the expected text.
  EXPECT_NE(log.find("Stopped: " + c.stopped + "\r\n"), String::npos) << log;
  // Expected for the unattended case too: the log names the box and the answer OK even when no box
  // was shown.
  EXPECT_NE(log.find("Box \"Trevosa\": " + c.stopped + " -> OK\r\n"), String::npos) << log;
  EXPECT_NE(log.find("Result: failed (exit code 1603)"), String::npos) << log;
  EXPECT_EQ(m.Temp(), std::vector<String>{});
}

const String kNoOrbitNotes = "No uninstall information was found for \"Orbit Notes\".";

// The title cases give the same message whether the title comes as one argument or as two. The
// last two cases tell the directories apart: without arguments the message names the current
// directory, with one it names the directory given, although the current directory is C:\Empty in
// both.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingSet,
    ::testing::Values(
        // The removal of an application that is no longer registered.
        MissingSetCase{"title_not_registered", "C:\\WINDOWS", {"Orbit", "Notes"}, "", kNoOrbitNotes, kNoOrbitNotes},
        MissingSetCase{"title_as_one_argument", "C:\\WINDOWS", {"Orbit Notes"}, "", kNoOrbitNotes, kNoOrbitNotes},
        // Registered, but its directory holds no uninstall log (deleted by hand).
        MissingSetCase{"registered_without_log", "C:\\WINDOWS", {"Orbit", "Notes"}, "C:\\Gone\\", kNoOrbitNotes,
                       kNoOrbitNotes},
        MissingSetCase{"title_very_silent", "C:\\WINDOWS", {"/VERYSILENT", "Orbit", "Notes"}, "", "", kNoOrbitNotes},
        // A setup.exe copied away from its segments.
        MissingSetCase{"no_arguments", "C:\\Empty", {}, "", "The setup files were not found: C:\\Empty\\disk.001 is missing.",
                       "The setup files were not found: C:\\Empty\\disk.001 is missing."},
        MissingSetCase{"source_directory_missing", "C:\\Empty", {"C:\\Nowhere\\"}, "",
                       "The setup files were not found: C:\\Nowhere\\disk.001 is missing.",
                       "The setup files were not found: C:\\Nowhere\\disk.001 is missing."}),
    [](const auto& info) { return String(info.param.name); });

// ---- A good distribution ----

TEST(ProgramRun, StartsOnTheLicencePageAndCancelRemovesWorkDir) {
  Machine m;
  test::WriteDistribution(m.files(), Distribution::Sample());
  test::HeadlessRun run = RunHeadless(m.tm.machine(), "C:\\DIST", "");
  // The empty script runs out at the first wait, so the output names the page and the buttons that
  // could be clicked there.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output,
            "waiting: DisplayScreen page 1: Cancel1 \"&Cancel\", decline \"&Decline\", Accept \"&Accept\"\n");
  EXPECT_EQ(run.title, "Trevosa");

  // A second machine, so that nothing the interrupted run left in the temp folder can count
  // against the cancelled one.
  Machine fresh;
  test::WriteDistribution(fresh.files(), Distribution::Sample());
  run = RunHeadless(fresh.tm.machine(), "C:\\DIST", "click Accept\nclick Cancel1\n");
  EXPECT_EQ(run.exit_code, kExitCancelled) << run.output;
  EXPECT_EQ(fresh.Temp(), std::vector<String>{});
}

TEST(ProgramRun, ASourceDirectoryArgumentIsWhereTheSetIsRead) {
  // A relative one names a folder below the directory the program starts in.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\WINDOWS", "C:\\DIST\\"}, {"C:\\", "DIST\\"}, {"C:\\WINDOWS", "..\\DIST\\"}};
  for (const auto& [start, source] : cases) {
    Machine m;
    test::WriteDistribution(m.files(), Distribution::Sample());
    const test::HeadlessRun run = RunHeadless(m.tm.machine(), start, "click Cancel1\n", {source});
    EXPECT_EQ(run.exit_code, kExitCancelled) << source << ": " << run.output;
    EXPECT_TRUE(m.BoxTexts().empty()) << source << ": " << (m.BoxTexts().empty() ? "" : m.BoxTexts().front());
  }
}

TEST(ProgramRun, UninstallModeTitle) {
  Machine m;
  m.files().CreateDirectory("C:\\Acme");
  // An empty log in the current directory is enough to choose uninstall mode. The script is empty
  // as well, and the title is still there after the run stops at its first wait.
  m.files().WriteWholeFile("C:\\Acme\\uninstaller.cfg", "");
  const test::HeadlessRun run = RunHeadless(m.tm.machine(), "C:\\Acme", "");
  EXPECT_EQ(run.title, "Trevosa - Uninstaller");
}

// ---- How a run ends: its exit code ----

struct EndCase {
  // One run to its end. The setup lines are appended to install.cfg and so land in [Setup Screen],
  // the only section of the sample; each needs its own line end.
  const char* name;
  String setup_screen_lines;  // added to the sample's [Setup Screen]
  std::vector<String> args;
  bool blocked_file;  // a directory stands where readme.txt goes, so it cannot be copied
  int exit_code;
};

class RunEnd : public ::testing::TestWithParam<EndCase> {};

// Clicked through to Finished; an install that could not copy every file is a failure undone.
TEST_P(RunEnd, GivesItsExitCode) {
  const EndCase& c = GetParam();
  Machine m;
  Distribution d = Distribution::Sample();
  d.install_cfg += c.setup_screen_lines;
  test::WriteDistribution(m.files(), d);
  if (c.blocked_file) {
    // The target is built one level at a time, down to a directory that bears the name of the file
    // to be copied.
    m.files().CreateDirectory("C:\\Program Files");
    m.files().CreateDirectory("C:\\Program Files\\Trevosa");
    m.files().CreateDirectory("C:\\Program Files\\Trevosa\\readme.txt");
  }
  // A file that cannot be copied ends the run: its box, and the window closes.
  const String script = c.blocked_file ? "click Accept\nclick Next1\nanswer yes\nclick Next1\nclick Next1\nanswer ok\n"
                                       : "click Accept\nclick Next1\nclick Next1\nclick Next1\nclick Finished1\n";
  // The blocked run answers yes to a box that the other runs do not meet; all that differs on its
  // machine is that the target directory is already there. It ends with OK to the failure box and
  // never reaches Finished1.
  const test::HeadlessRun run = RunHeadless(m.tm.machine(), "C:\\DIST", script, c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  // A failed install leaves nothing of itself.
  EXPECT_EQ(m.files().FileExists("C:\\Program Files\\Trevosa\\bin\\tool.dat"), !c.blocked_file);
}

// The three installs that succeed share one exit code, with or without the restart option and the
// switch against it.
INSTANTIATE_TEST_SUITE_P(
    Table, RunEnd,
    ::testing::Values(EndCase{"installed", "", {}, false, kExitSuccess},
                      EndCase{"restart_offered", "ReBoot Option=1\r\n", {}, false, kExitSuccess},
                      // The author's offer alone is no restart the install needs.
                      EndCase{"restart_offered_no_restart", "ReBoot Option=1\r\n", {"/NORESTART"}, false, kExitSuccess},
                      EndCase{"file_not_copied", "", {}, true, kExitFailed}),
    [](const auto& info) { return String(info.param.name); });

// ---- The script: what waits, what a user could not do ----

struct ScriptCase {
  // The output is compared as a whole, so a case also fails on extra text. with_set decides what
  // the script meets first: the licence page, or the box for missing setup files.
  const char* name;
  bool with_set;
  String script;
  int exit_code;
  String output;
};

class Script : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Script, StopsWithItsExitCode) {
  const ScriptCase& c = GetParam();
  Machine m;
  if (c.with_set) test::WriteDistribution(m.files(), Distribution::Sample());
  else m.files().CreateDirectory("C:\\DIST");
  const test::HeadlessRun run = RunHeadless(m.tm.machine(), "C:\\DIST", c.script);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.output, c.output);
}

// Built with the program's own quoting function, so the expected text has the same form as the box
// text in the output.
const String kMissingSetBox =
    "message box \"Trevosa\": " + ui::Quoted("The setup files were not found: C:\\DIST\\disk.001 is missing.") + " [OK]";

INSTANTIATE_TEST_SUITE_P(
    Table, Script,
    ::testing::Values(
        ScriptCase{"no_such_control", true, "# first a comment\n\nclick Nope\n", 2, "line 3: no control named Nope\n"},
        ScriptCase{"hidden_button", true, "click Next1\n", 2, "line 1: Next1 is not showing\n"},
        ScriptCase{"answer_without_box", true, "answer ok\n", 2, "line 1: no message box is showing\n"},
        ScriptCase{"box_waits_for_no_line", false, "", 1, "waiting: " + kMissingSetBox + "\n"},
        ScriptCase{"box_needs_an_answer", false, "click Cancel1\n", 2,
                   "line 1: a message box is waiting for an answer: " + kMissingSetBox + "\n"},
        ScriptCase{"box_has_no_such_button", false, "answer yes\n", 2,
                   "line 1: the box has no button \"yes\": " + kMissingSetBox + "\n"},
        ScriptCase{"unknown_answer", false, "answer maybe\n", 2, "line 1: unknown answer maybe\n"}),
    [](const auto& info) { return String(info.param.name); });

// ---- Room for Setup's own files ----

// The journal the install keeps beside its uninstall log has the longest name of Setup's own
// files: a folder too long for it is refused before anything is done. The longest folder
// accepted leaves room for the backup folder too, and installs.
TEST(ProgramRun, AFolderWithoutRoomForTheKeptJournalIsRefusedBeforeAnything) {
  Machine m;
  test::WriteDistribution(m.files(), Distribution::Sample());  // readme.txt, bin\tool.dat
  const String too_long = "C:\\Apps\\" + String(242 - 8, 'j');  // 242 + "\install-journal.txt" = 262
  const auto refused = RunHeadless(m.tm.machine(), "C:\\DIST", "", {"/VERYSILENT", "/DIR=" + too_long, "/LOG=C:\\long.log"});
  EXPECT_EQ(refused.exit_code, kExitFailed);
  EXPECT_NE(m.files().ReadWholeFile("C:\\long.log").find("Please choose a shorter folder. Installed there, " + too_long +
                                                       "\\install-journal.txt would be 262 characters long; Windows "
                                                       "allows 259."),
            String::npos)
      << m.files().ReadWholeFile("C:\\long.log");
  EXPECT_FALSE(m.files().DirectoryExists("C:\\Apps"));

  const String fits = "C:\\Apps\\" + String(232 - 8, 'k');  // 232 + "\install-backup" = 247
  const auto installed = RunHeadless(m.tm.machine(), "C:\\DIST", "", {"/VERYSILENT", "/DIR=" + fits});
  EXPECT_EQ(installed.exit_code, kExitSuccess) << installed.output;
  EXPECT_TRUE(m.files().FileExists(fits + "\\install-journal.txt"));
  EXPECT_TRUE(m.files().FileExists(fits + "\\bin\\tool.dat"));
}

TEST(ProgramRun, DumpShowsWhatTheUserSeesAtEveryWait) {
  Machine m;
  test::WriteDistribution(m.files(), Distribution::Sample());
  const test::HeadlessRun run = RunHeadless(m.tm.machine(), "C:\\DIST", "click Accept\n", {}, true);
  // The one click leads to page 2, where the script runs out. Both waits are dumped by then.
  EXPECT_EQ(run.exit_code, 1);
  const String licence_wait = "== DisplayScreen page 1: Cancel1 \"&Cancel\", decline \"&Decline\", Accept \"&Accept\"\n";
  // Position 0 means that nothing is printed before the first wait. The assertion is fatal because
  // the later searches make no sense in an output that starts differently.
  ASSERT_EQ(run.output.find(licence_wait), 0u) << run.output;
  EXPECT_NE(run.output.find("LicenseMemo TMemo visible=1"), String::npos);
  EXPECT_NE(run.output.find("== DisplayScreen page 2: "), String::npos);
  EXPECT_NE(run.output.find("Main_Dir TDirectoryEdit visible=1"), String::npos);
  // Hidden pages and buttons are not on the screen.
  EXPECT_EQ(run.output.find("Page5 TPage"), String::npos);
  // Covers the dumps of both waits: a control that is not visible is left out, not listed as
  // hidden.
  EXPECT_EQ(run.output.find(" visible=0 "), String::npos);
}

}  // namespace
}  // namespace trevosa::app
