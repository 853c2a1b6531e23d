// Installs for the current user alone: without administrator rights, into the user's own
// Programs folder, registered under HKEY_CURRENT_USER, removed by the registered quiet command;
// the refusals of what such an install cannot do; and a run for all users that lacks the rights
// handing over to a copy of itself that has them.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/going_on_front_end.h"
#include "e2e/leftovers.h"
#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/machine_snapshot.h"
#include "setup/run_state.h"
#include "setup/window_routines.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

// The same path serves both hives: the root passed with it tells the user's entry (CurrentUser)
// from the one for all users (LocalMachine).
const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbit Notes";
const char* const kInstallLog = "C:\\install.log";
// Ends in a backslash so that relative file names can be appended as they are, and because the
// registered InstallLocation is compared with it whole.
const char* const kUserDir =
    "C:\\Documents and Settings\\User\\Local Settings\\Application Data\\Programs\\Orbit Labs\\Orbit Notes\\";

// Gives each test its own simulated machine. A test places the sample, sets the rights, takes a
// snapshot where it needs one, runs Setup, and then checks the log, the files, the registry and
// the recorded elevation requests. Snapshots have to follow Place, or the distribution's own files
// would count as changes.
class PerUser : public ::testing::Test {
 protected:
  PerUser() { machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07"); }

  // PlaceDistribution must come before SetSampleScope: it copies install.cfg and finstall.cfg
  // afresh over existing ones, so in the other order the edits for the scope would be lost.
  void Place(const SampleScope& scope) {
    PlaceDistribution(machine(), kSampleSourceDir);
    PlaceSegments(machine(), kSampleSourceDir, 2048);
    SetSampleScope(machine(), kSampleSourceDir, scope);
  }

  // Each run gets a new front end, so an install and the removal after it share only the machine.
  // The folder cwd must exist there, otherwise RunSetupWith throws.
  EndedRun Run(const String& cwd, const std::vector<String>& args) {
    GoingOnFrontEnd front("");
    return RunSetupWith(machine(), front, cwd, args);
  }
  // A log that was never written gives an empty list, so Logged then answers false instead of
  // failing on the read.
  std::vector<String> LogLines(const String& path) {
    std::vector<String> lines;
    if (!files().FileExists(path)) return lines;
    // Cuts nine characters, the length of "09:05:07 ", so that tests compare the message alone. A
    // line must be at least that long.
    for (const String& line : SplitNonEmpty(files().ReadWholeFile(path), "\r\n")) lines.push_back(line.substr(9));
    return lines;
  }
  // Compares only the start of a line, so a test can give a whole message or just its beginning,
  // as with "Box \"", which accepts a box with any text.
  bool Logged(const String& path, const String& start) {
    const std::vector<String> lines = LogLines(path);
    return std::any_of(lines.begin(), lines.end(), [&](const String& l) { return StartsWith(l, start); });
  }
  // An empty list shows that a run did the work itself and asked for no elevated copy.
  std::vector<String> RunasEvents() {
    std::vector<String> runas;
    for (const String& e : machine().Events())
      if (StartsWith(e, "runas ")) runas.push_back(e);
    return runas;
  }
  sim::MachineSnapshot Snapshot() { return sim::MachineSnapshot::Take(machine().dir()); }
  // Returns the differences nobody has accounted for; an empty list means the machine is as it
  // was. Only the two log paths the tests ask for are dropped, so a log written anywhere else
  // still shows up.
  std::vector<String> ChangesSince(const sim::MachineSnapshot& before) {
    sim::MachineSnapshot after = Snapshot();
    after.Erase("file c/install.log");
    after.Erase("file c/WINDOWS/uninstall.log");
    std::vector<LeftOver> left_overs = SampleLeftOvers();
    left_overs.push_back({"key [HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\uninstall]",
                          "the user's list of installed programs, which the first per-user install creates; it is "
                          "Windows' list, not the application's"});
    return UnexplainedDifferences(before, after, left_overs);
  }
  sim::SimMachine& machine() { return machine_.machine(); }
  FileSystem& files() { return machine_.files(); }
  RegistryStore& registry() { return machine_.services().registry; }

  TempMachine machine_;
};

TEST_F(PerUser, InstallsWithoutAdministratorRightsForTheUserAndTheQuietCommandRemovesIt) {
  // This scope allows both kinds of install; the /CURRENTUSER switch below picks the one for the
  // user.
  Place({"machine or user"});
  machine().SetElevated(false);
  const sim::MachineSnapshot before = Snapshot();
  const EndedRun install = Run(kSampleSourceDir, {"/CURRENTUSER", "/VERYSILENT", String("/LOG=") + kInstallLog});
  // The steps from here on read what the install left behind, so a run that hung or crashed stops
  // the test here and prints what it waited on or the error that escaped.
  ASSERT_TRUE(install.ended_by_itself) << install.waiting_on << install.escaped;
  ASSERT_EQ(install.exit_code, kExitSuccess) << files().ReadWholeFile(kInstallLog);
  EXPECT_EQ(RunasEvents(), std::vector<String>{});
  EXPECT_TRUE(Logged(kInstallLog, "Mode: install, very silent (no window), for the current user"));

  // The user's own Programs folder, Start menu and registry; nothing for all users.
  const String dir = kUserDir;
  // Checks the spelled-out path against the folder the program's own function computes, so the two
  // cannot drift apart unnoticed.
  EXPECT_EQ(UserProgramsFolder(machine_.services()) + "Orbit Labs\\Orbit Notes\\", dir);
  for (const char* file : {"bin\\orbit.exe", "docs\\guide\\intro.txt", "setup.exe", "uninstaller.cfg"})
    EXPECT_TRUE(files().FileExists(dir + file)) << file;
  EXPECT_TRUE(files().FileExists(GetShellFolder(machine_.services(), sfPrograms) + "Orbit Labs\\Orbit Notes\\Orbit Notes.lnk"));
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\Orbit Labs"));
  EXPECT_FALSE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey));
  EXPECT_TRUE(registry().ValueNames(RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs").empty());
  EXPECT_EQ(registry().QueryValue(RegRoot::CurrentUser, "Software\\Orbit Labs\\Orbit Notes", "Window"),
            (RegValue{REG_TYPE_SZ, "Maximized"}));
  const auto command = registry().QueryValue(RegRoot::CurrentUser, kUninstallKey, "UninstallString");
  ASSERT_TRUE(command.has_value());
  // The command carries /CURRENTUSER so that the later removal looks in the user's registry, and
  // the title follows without quotes, as separate words.
  EXPECT_EQ(command->data, "\"" + dir + "setup.exe\" /CURRENTUSER Orbit Notes");
  EXPECT_EQ(registry().QueryValue(RegRoot::CurrentUser, kUninstallKey, "InstallLocation"), (RegValue{REG_TYPE_SZ, dir}));
  const auto quiet = registry().QueryValue(RegRoot::CurrentUser, kUninstallKey, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  EXPECT_EQ(quiet->data, command->data + " /VERYSILENT");

  // Removed as Windows starts the command, from its own folder, still without the rights.
  sim::CommandLine line = sim::SplitCommandLine(quiet->data);
  // Only the arguments are used, since the program runs in this process. The removal gets a log of
  // its own, at the second path that ChangesSince drops, which keeps it apart from the install
  // log.
  line.args.push_back("/LOG=C:\\WINDOWS\\uninstall.log");
  const EndedRun removal = Run("C:\\WINDOWS", line.args);
  ASSERT_TRUE(removal.ended_by_itself) << removal.waiting_on << removal.escaped;
  EXPECT_EQ(removal.exit_code, kExitSuccess) << files().ReadWholeFile("C:\\WINDOWS\\uninstall.log");
  EXPECT_EQ(RunasEvents(), std::vector<String>{});
  EXPECT_TRUE(Logged("C:\\WINDOWS\\uninstall.log",
                     "Removed the Add/Remove entry HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\currentversion\\uninstall\\Orbit Notes"));
  EXPECT_FALSE(registry().KeyExists(RegRoot::CurrentUser, kUninstallKey));
  EXPECT_FALSE(files().DirectoryExists(dir));
  EXPECT_EQ(ChangesSince(before), std::vector<String>{});
}

// A distribution installed per user by default needs no switch; the machine's own entry of the
// same title, with its own folder, is neither found nor touched by the user's removal.
TEST_F(PerUser, PerUserByDefaultAndTheMachinesEntryOfTheSameTitleStays) {
  Place({"user"});
  machine().SetElevated(false);
  // Planted before the install, with another folder in its command: a removal that looked up the
  // title under the wrong root would find this entry and change it.
  registry().CreateKey(RegRoot::LocalMachine, kUninstallKey);
  registry().SetValue(RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                      {REG_TYPE_SZ, "\"C:\\Program Files\\Orbit\\setup.exe\" Orbit Notes"});
  const EndedRun install = Run(kSampleSourceDir, {"/VERYSILENT", String("/LOG=") + kInstallLog});
  ASSERT_EQ(install.exit_code, kExitSuccess) << files().ReadWholeFile(kInstallLog);
  EXPECT_TRUE(files().FileExists(String(kUserDir) + "bin\\orbit.exe"));
  const auto quiet = registry().QueryValue(RegRoot::CurrentUser, kUninstallKey, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  const EndedRun removal = Run("C:\\WINDOWS", sim::SplitCommandLine(quiet->data).args);
  EXPECT_EQ(removal.exit_code, kExitSuccess);
  EXPECT_FALSE(registry().KeyExists(RegRoot::CurrentUser, kUninstallKey));
  EXPECT_EQ(registry().QueryValue(RegRoot::LocalMachine, kUninstallKey, "UninstallString"),
            (RegValue{REG_TYPE_SZ, "\"C:\\Program Files\\Orbit\\setup.exe\" Orbit Notes"}));
  EXPECT_EQ(RunasEvents(), std::vector<String>{});
}

struct Refusal {
  // Becomes part of the test's name, so it must be unique in the table and consist of letters,
  // digits and underscores.
  const char* name;
  SampleScope variant;
  std::vector<String> args;
  String stopped;  // the run log's "Stopped: " line
};

// These strings and the table below are built at program start in the order they are declared.
// Each uses earlier ones, so moving one above what it refers to would read a string not yet
// constructed.
const String kSampleTitle = "\"Orbit Notes\"";
const String kNotAlone = "Setup cannot install " + kSampleTitle + " for the current user alone: it ";
const String kAdminOnly = ", which only an administrator may change.";

// The first three cases fail on the switches against the scope. The last two give no switch and
// fail on content: one keeps the full file list and stops at common.txt, the other keeps only
// files of the installation directory but still has the sample's INI entries and stops at
// orbit.ini.
const Refusal kRefusals[] = {
    {"machine_only_asked_per_user", {nullptr}, {"/CURRENTUSER"},
     kSampleTitle + " can only be installed for all users of this computer, which needs administrator rights. "
                    "Setup does not install it for the current user alone (/CURRENTUSER)."},
    {"user_only_asked_for_all", {"user"}, {"/ALLUSERS"},
     kSampleTitle + " can only be installed for the current user. Setup does not install it for all users of this "
                    "computer (/ALLUSERS)."},
    {"both_switches", {"machine or user"}, {"/CURRENTUSER", "/ALLUSERS"},
     "/CURRENTUSER and /ALLUSERS cannot be given together: Setup installs " + kSampleTitle +
         " either for the current user or for all users of this computer."},
    {"file_in_system", {"user", false, true}, {},
     kNotAlone + "places C:\\Program Files\\Orbit Shared\\common.txt in a folder all users share" + kAdminOnly},
    {"ini_and_local_machine_entries", {"user or machine", true, false}, {},
     kNotAlone + "writes the INI file C:\\WINDOWS\\orbit.ini, in the Windows directory" + kAdminOnly},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal;
// a failing case is then shown by its name.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// PerUser already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class PerUserRefusals : public PerUser, public ::testing::WithParamInterface<Refusal> {};

// Refused before anything is done: one box (answered unseen), 1603, the machine as it was.
TEST_P(PerUserRefusals, EndWith1603AndChangeNothing) {
  const Refusal& r = GetParam();
  Place(r.variant);
  const sim::MachineSnapshot before = Snapshot();
  std::vector<String> args = r.args;
  // Every case runs without a window and with a log, the one trace of the run that the comparison
  // at the end forgives.
  args.insert(args.end(), {"/VERYSILENT", String("/LOG=") + kInstallLog});
  const EndedRun run = Run(kSampleSourceDir, args);
  ASSERT_TRUE(run.ended_by_itself) << run.waiting_on << run.escaped;
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_TRUE(Logged(kInstallLog, "Stopped: " + r.stopped)) << files().ReadWholeFile(kInstallLog);
  EXPECT_TRUE(Logged(kInstallLog, "Box \"")) << files().ReadWholeFile(kInstallLog);
  EXPECT_EQ(ChangesSince(before), std::vector<String>{});
}

// The names give tests such as Cases/PerUserRefusals.EndWith1603AndChangeNothing/both_switches,
// which can be filtered one by one.
INSTANTIATE_TEST_SUITE_P(Cases, PerUserRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return String(info.param.name); });

// Without administrator rights a run for all users starts a copy of itself with them, with its
// own arguments, and ends as the copy ends; it writes nothing itself, not even its log.
TEST_F(PerUser, ARunForAllUsersWithoutTheRightsHandsOverToAnElevatedCopy) {
  Place({"user or machine"});
  machine().SetElevated(false);
  // The simulated machine reports this as the copy's exit code. An unusual value shows that the
  // run passes on the code it received: 3010 must come back as kExitRestartNeeded.
  machine().settings().Set("Elevation", "ExitCode", "3010");
  const sim::MachineSnapshot before = Snapshot();
  const EndedRun run = Run(kSampleSourceDir, {"/ALLUSERS", "/VERYSILENT", "/DIR=C:\\My Apps\\Orbit", "/LOG=install.log"});
  ASSERT_TRUE(run.ended_by_itself) << run.escaped;
  EXPECT_EQ(run.exit_code, kExitRestartNeeded);
  // Arguments with spaces are quoted whole, and the relative log name is made absolute against the
  // folder the run started in: install.log becomes C:\Downloads\Orbit Setup\install.log. /ELEVATED
  // is added at the end.
  EXPECT_EQ(RunasEvents(), (std::vector<String>{"runas /ALLUSERS /VERYSILENT \"/DIR=C:\\My Apps\\Orbit\" "
                                                "\"/LOG=C:\\Downloads\\Orbit Setup\\install.log\" /ELEVATED "
                                                "directory=C:\\Downloads\\Orbit Setup -> exit=3010"}));
  // Compared without ChangesSince, which would forgive a log or a left-over. Only the event list
  // is dropped, because the request for the copy is itself recorded there.
  sim::MachineSnapshot after = Snapshot();
  after.Erase("events");
  EXPECT_EQ(sim::Differences(before, after), std::vector<String>{});
}

// Refused consent: nothing installed, 1602, and the log says why.
TEST_F(PerUser, RefusedConsentEndsWith1602) {
  Place({nullptr});
  machine().SetElevated(false);
  machine().settings().Set("Elevation", "Consent", "no");
  const EndedRun run = Run(kSampleSourceDir, {"/VERYSILENT", String("/LOG=") + kInstallLog});
  EXPECT_EQ(run.exit_code, kExitCancelled);
  // No copy was started that could write the log, so here the first run has to write it.
  EXPECT_TRUE(Logged(kInstallLog, "Stopped: Setup needs administrator rights to install for all users of this computer, "
                                  "and could not get them: The operation was canceled by the user."));
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\Orbit Labs"));
}

// The copy (/ELEVATED) never starts another, whatever rights Windows gave it; a removal for all
// users asks for the rights from the installed folder, with the title.
TEST_F(PerUser, TheElevatedCopyGoesOnAndARemovalForAllUsersAsksToo) {
  // A null scope and both cuts switched off leave the sample's configuration as it is, with its
  // shared files and its entries for the whole machine.
  Place({nullptr, false, false});
  // The rights stay off although the run is given /ELEVATED, so it is the switch alone that keeps
  // it from asking again.
  machine().SetElevated(false);
  const EndedRun install = Run(kSampleSourceDir, {"/VERYSILENT", "/ELEVATED", "/DIR=C:\\Apps\\Orbit"});
  ASSERT_EQ(install.exit_code, kExitSuccess);
  EXPECT_EQ(RunasEvents(), std::vector<String>{});
  EXPECT_TRUE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey));

  // Started from C:\WINDOWS, yet the request must name C:\Apps\Orbit, the folder chosen at the
  // install. The title arrives as two arguments, as it does from an unquoted command line.
  const EndedRun removal = Run("C:\\WINDOWS", {"Orbit", "Notes", "/VERYSILENT"});
  EXPECT_EQ(removal.exit_code, kExitSuccess);
  EXPECT_EQ(RunasEvents(), std::vector<String>{"runas Orbit Notes /VERYSILENT /ELEVATED directory=C:\\Apps\\Orbit -> exit=0"});
  EXPECT_TRUE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey));  // the copy's to remove
}

}  // namespace
}  // namespace trevosa::test
