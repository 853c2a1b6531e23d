// What other programs and the user had on the machine before an install is there, byte for
// byte and value for value, after the install and its removal: values beside the install's in
// a shared key, an INI file the install adds to, a shared library it replaces.
#include <gtest/gtest.h>

#include "e2e/going_on_front_end.h"
#include "e2e/leftovers.h"
#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "install/shared_files.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/machine_snapshot.h"
#include "support/temp_machine.h"
#include "transaction/journal.h"

namespace trevosa::test {
namespace {

const char kRun[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbit Notes";
const char kSharedDll[] = "C:\\WINDOWS\\System\\orbitrt.dll";
const char kOthersDll[] = "the runtime another program installed";
const char kOthersIni[] = "[Mine]\r\nKeep=1\r\n\r\n[Options]\r\nTheme=Light\r\n";
const char kInstallScript[] = "click Next1\nclick Accept\nclick Next1\nclick Next1\nclick Next1\n";

class OthersData : public ::testing::Test {
 protected:
  OthersData() {
    sim::SimMachine::Init(dir_.path() / "m");
    m_ = std::make_unique<sim::SimMachine>(dir_.path() / "m");
    m_->settings().Set("Clock", "Now", "2026-12-15 09:05:07");
    PlaceDistribution(*m_, kSampleSourceDir);
    // An autostart entry for the application, in the key every program shares.
    const String cfg = String(kSampleSourceDir) + "install.cfg";
    String text = files().ReadWholeFile(cfg);
    const size_t count = text.find("Count=6");
    text.replace(count, 7, "Count=7");
    const size_t line_end = text.find("\r\n", text.find("INIREG 5="));
    text.insert(line_end + 2, "INIREG 6=HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion,Run,MyApp,C:\\x.exe\r\n");
    files().WriteWholeFile(cfg, text);
    PlaceSegments(*m_, kSampleSourceDir, 4096);

    RegistryStore& reg = registry();
    reg.CreateKey(RegRoot::CurrentUser, kRun);
    reg.SetValue(RegRoot::CurrentUser, kRun, "Other", {REG_TYPE_SZ, "C:\\other.exe"});
    reg.SetValue(RegRoot::CurrentUser, kRun, "Another", {REG_TYPE_SZ, "C:\\another.exe /min"});
    files().WriteWholeFile(kSharedDll, kOthersDll);
    files().WriteWholeFile("C:\\WINDOWS\\orbit.ini", kOthersIni);
    before_ = sim::MachineSnapshot::Take(m_->dir());
  }

  FileSystem& files() { return m_->services().files; }
  RegistryStore& registry() { return m_->services().registry; }

  void Install() {
    GoingOnFrontEnd front(kInstallScript);
    const EndedRun run = RunSetupWith(*m_, front, kSampleSourceDir);
    ASSERT_TRUE(run.ended_by_itself) << run.waiting_on << run.escaped;
    ASSERT_EQ(run.exit_code, 0);
  }
  void Remove() {
    GoingOnFrontEnd front("click Remove\n");
    const auto command = registry().QueryValue(RegRoot::LocalMachine, kUninstallKey, "UninstallString");
    ASSERT_TRUE(command.has_value());
    const EndedRun run = RunSetupWith(*m_, front, "C:\\WINDOWS", sim::SplitCommandLine(command->data).args);
    ASSERT_TRUE(run.ended_by_itself) << run.waiting_on << run.escaped;
  }
  std::vector<String> RunValues() { return registry().ValueNames(RegRoot::CurrentUser, kRun); }

  TempDir dir_;
  std::unique_ptr<sim::SimMachine> m_;
  sim::MachineSnapshot before_;
};

TEST_F(OthersData, TheInstallAddsBesideThemAndTheRemovalPutsBackWhatItChanged) {
  Install();
  EXPECT_EQ(RunValues(), (std::vector<String>{"Other", "Another", "MyApp"}));
  EXPECT_NE(files().ReadWholeFile(kSharedDll), kOthersDll);
  EXPECT_EQ(install::SharedUseCount(registry(), kSharedDll), 2u);  // the other program's use and this one's
  const String ini = files().ReadWholeFile("C:\\WINDOWS\\orbit.ini");
  EXPECT_NE(ini.find("[Mine]\r\nKeep=1\r\n"), String::npos) << ini;
  EXPECT_NE(ini.find("Theme=Dusk"), String::npos) << ini;

  // Another program adds its own autostart entry after the install.
  registry().SetValue(RegRoot::CurrentUser, kRun, "Later", {REG_TYPE_SZ, "C:\\later.exe"});
  Remove();

  EXPECT_EQ(RunValues(), (std::vector<String>{"Other", "Another", "Later"}));
  registry().DeleteValue(RegRoot::CurrentUser, kRun, "Later");
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), kOthersDll);
  EXPECT_FALSE(install::SharedUseCount(registry(), kSharedDll).has_value());
  EXPECT_EQ(files().ReadWholeFile("C:\\WINDOWS\\orbit.ini"), kOthersIni);
  EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
            std::vector<String>{});
}

// A folder of the user's, chosen for the install, holds files of the names the install writes
// there: the removal puts each back as it was, and takes only what the install made. So does a
// removal that stops short of the end (an installed file it could not delete) and is started
// again: what the first run put back is the user's again, not a file for the second to delete,
// and what it could not put back the second run puts back.
struct ChosenFolderCase {
  const char* name;
  // Calls of this kind fail in the first removal, which is then started again; none: one removal.
  std::optional<sim::FaultKind> fault;
  bool every;  // every call of the kind fails; otherwise only the first
};

class ChosenFolderOthersData : public OthersData, public ::testing::WithParamInterface<ChosenFolderCase> {};

TEST_P(ChosenFolderOthersData, TheUsersFilesInTheChosenFolderAreBackAfterTheRemoval) {
  const char* const kUsers[] = {"C:\\Tools\\readme.txt", "C:\\Tools\\install.cfg", "C:\\Tools\\finstall.cfg",
                                "C:\\Tools\\docs\\readme.txt", "C:\\Tools\\notes.txt"};
  files().CreateDirectory("C:\\Tools");
  files().CreateDirectory("C:\\Tools\\docs");
  for (const char* path : kUsers) files().WriteWholeFile(path, String("the user's own ") + path);
  before_ = sim::MachineSnapshot::Take(m_->dir());

  GoingOnFrontEnd front("click Next1\nclick Accept\ntext Main_Dir C:\\Tools\nclick Next1\nclick Next1\nclick Next1\n");
  const EndedRun install = RunSetupWith(*m_, front, kSampleSourceDir);
  ASSERT_TRUE(install.ended_by_itself) << install.waiting_on << install.escaped;
  ASSERT_EQ(install.exit_code, 0);
  ASSERT_NE(files().ReadWholeFile("C:\\Tools\\readme.txt"), "the user's own C:\\Tools\\readme.txt");
  if (const auto fault = GetParam().fault) {
    if (GetParam().every)
      m_->faults().FailFrom(*fault, 1, OsError::AccessDenied);
    else
      m_->faults().FailNth(*fault, 1, OsError::AccessDenied);
    Remove();
    m_->faults().Clear();
    ASSERT_TRUE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey)) << "the removal did not stop short";
  }
  Remove();

  for (const char* path : kUsers) {
    if (files().FileExists(path))
      EXPECT_EQ(files().ReadWholeFile(path), String("the user's own ") + path);
    else
      ADD_FAILURE() << path << " is gone";
  }
  EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
            std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(Table, ChosenFolderOthersData,
                         ::testing::Values(ChosenFolderCase{"one_removal", std::nullopt, false},
                                           // C:\Tools\bin\orbit.exe, the first file it deletes
                                           ChosenFolderCase{"started_again_after_a_file_it_could_not_delete",
                                                            sim::FaultKind::Delete, false},
                                           // the user's files: each deleted, none moved back
                                           ChosenFolderCase{"started_again_after_files_it_could_not_put_back",
                                                            sim::FaultKind::Move, true}),
                         [](const auto& info) { return String(info.param.name); });

// The user's INI file has the section the install writes into, empty: the install's values go
// with the removal, and the section stays, as the user had it.
TEST_F(OthersData, AnEmptySectionTheUsersIniFileHadStays) {
  const char kUsersIni[] = "; the user's settings\r\n[Paths]\r\n\r\n[Mine]\r\nKeep=1\r\n";
  files().WriteWholeFile("C:\\WINDOWS\\orbit.ini", kUsersIni);
  before_ = sim::MachineSnapshot::Take(m_->dir());
  Install();
  ASSERT_NE(files().ReadWholeFile("C:\\WINDOWS\\orbit.ini").find("Notes=C:\\My Notes"), String::npos);
  Remove();
  EXPECT_EQ(files().ReadWholeFile("C:\\WINDOWS\\orbit.ini"), kUsersIni);
  EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
            std::vector<String>{});
}

// An upgrade that no longer ships the shared library puts back the one it had replaced. When
// that file cannot be put back (a scanner holds it open), the upgrade fails and undoes itself:
// the earlier version stays, and its removal still has the file to put back.
TEST_F(OthersData, AFileTheUpgradeCannotPutBackStaysForTheRemoval) {
  Install();
  const String installed = files().ReadWholeFile(kSharedDll);
  String backup;
  for (const transaction::Record& r : transaction::ParseJournal(files().ReadWholeFile(
           "C:\\Program Files\\Orbit Labs\\Orbit Notes\\install-journal.txt")).records)
    if (r.change == transaction::Change::Replaced && r.path == kSharedDll) backup = r.backup;
  ASSERT_FALSE(backup.empty());
  const String list = String(kSampleSourceDir) + "finstall.cfg";
  const String all_lines = files().ReadWholeFile(list);
  String lines = all_lines;
  const size_t line = lines.find("System,");
  ASSERT_NE(line, String::npos);
  lines.erase(line, lines.find('\n', line) + 1 - line);
  files().WriteWholeFile(list, lines);
  m_->SetInUse(backup, true);
  const test::ProgramRun upgrade = RunSetup(*m_, kSampleSourceDir, "", {"/VERYSILENT"});
  m_->SetInUse(backup, false);
  files().WriteWholeFile(list, all_lines);
  EXPECT_EQ(upgrade.exit_code, 1603);
  ASSERT_TRUE(files().FileExists(kSharedDll));
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), installed);
  Remove();
  ASSERT_TRUE(files().FileExists(kSharedDll));
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), kOthersDll);
  EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
            std::vector<String>{});
}

// A replaced file the user changed after the install stays as it is now.
TEST_F(OthersData, AReplacedFileChangedSinceTheInstallIsNotPutBackOverIt) {
  Install();
  files().WriteWholeFile(kSharedDll, "patched by the user");
  Remove();
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), "patched by the user");
}

// A value the install replaced keeps what someone set after the install, as a replaced file does:
// the removal puts back what it held before only where it still holds what the install wrote.
TEST_F(OthersData, AReplacedValueChangedSinceTheInstallIsNotPutBackOverIt) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed since" : "as installed");
    registry().SetValue(RegRoot::CurrentUser, kRun, "MyApp", {REG_TYPE_SZ, "C:\\old.exe"});
    Install();
    ASSERT_EQ(registry().QueryValue(RegRoot::CurrentUser, kRun, "MyApp")->data, "C:\\x.exe");
    if (changed) {
      registry().SetValue(RegRoot::CurrentUser, kRun, "MyApp", {REG_TYPE_SZ, "C:\\later.exe"});
      ASSERT_TRUE(m_->services().profiles.WriteString("C:\\WINDOWS\\orbit.ini", "Options", "Theme", "Contrast"));
    }
    Remove();
    EXPECT_EQ(registry().QueryValue(RegRoot::CurrentUser, kRun, "MyApp")->data, changed ? "C:\\later.exe" : "C:\\old.exe");
    const String ini = files().ReadWholeFile("C:\\WINDOWS\\orbit.ini");
    EXPECT_NE(ini.find(changed ? "Theme=Contrast" : "Theme=Light"), String::npos) << ini;
    EXPECT_NE(ini.find("[Mine]\r\nKeep=1\r\n"), String::npos) << ini;
    registry().DeleteValue(RegRoot::CurrentUser, kRun, "MyApp");
    files().WriteWholeFile("C:\\WINDOWS\\orbit.ini", kOthersIni);
    EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
              std::vector<String>{});
  }
}

// A second program that counts its use of the shared file keeps it when this one goes.
TEST_F(OthersData, ASharedFileAnotherProgramStillCountsStays) {
  Install();
  const String installed = files().ReadWholeFile(kSharedDll);
  install::SetSharedUseCount(registry(), kSharedDll, 3);  // one more program installed it since
  Remove();
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), installed);
  EXPECT_EQ(install::SharedUseCount(registry(), kSharedDll), 2u);
}

// A removal that could not delete every installed file is started again to finish. The use
// count of a shared file goes down once for this application, however often its removal runs:
// counted down again, the other programs' uses would be taken for this one's, and the library
// the later program installed over the first would give its place to the original again.
TEST_F(OthersData, ASharedFileAnotherProgramStillCountsStaysWhenTheRemovalIsStartedAgain) {
  Install();
  const String installed = files().ReadWholeFile(kSharedDll);
  install::SetSharedUseCount(registry(), kSharedDll, 3);  // one more program installed it since
  // The first file the removal deletes, an installed one, cannot be deleted this time.
  m_->faults().FailNth(sim::FaultKind::Delete, 1, OsError::AccessDenied);
  Remove();
  m_->faults().Clear();
  ASSERT_TRUE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey));
  Remove();
  ASSERT_FALSE(registry().KeyExists(RegRoot::LocalMachine, kUninstallKey));
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), installed);
  EXPECT_EQ(install::SharedUseCount(registry(), kSharedDll), 2u);
}

// An install that fails half-way leaves the machine as it was, without any removal.
TEST_F(OthersData, AFailedInstallUndoesItselfAroundThem) {
  // The first registry write is the count of the shared library, just after it was replaced.
  m_->faults().FailNth(sim::FaultKind::RegistryWrite, 1, OsError::AccessDenied);
  GoingOnFrontEnd front(kInstallScript);
  const EndedRun run = RunSetupWith(*m_, front, kSampleSourceDir);
  m_->faults().Clear();
  ASSERT_TRUE(run.ended_by_itself) << run.waiting_on << run.escaped;
  EXPECT_EQ(run.exit_code, 1603);
  EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
            std::vector<String>{});
}

// ---- A shared library another program holds open ----

struct InUseCase {
  const char* name;
  std::vector<String> args;  // with /VERYSILENT the wizard is passed unseen
  bool restarted;            // the run itself restarted Windows
};

class InUseOthersData : public OthersData, public ::testing::WithParamInterface<InUseCase> {};

// The library stays as it is until Windows restarts; the new one waits beside it. The run ends
// with 3010 whatever the switches; only a user's click on Finished, or /FORCERESTART, restarts.
TEST_P(InUseOthersData, IsReplacedAtTheNextStartAndPutBackByTheRemoval) {
  const InUseCase& c = GetParam();
  m_->SetInUse(kSharedDll, true);
  const String script = c.args.empty() ? kInstallScript + String("click Finished1\n") : String();
  GoingOnFrontEnd front(script);
  const EndedRun run = RunSetupWith(*m_, front, kSampleSourceDir, c.args);
  ASSERT_TRUE(run.ended_by_itself) << run.waiting_on << run.escaped;
  EXPECT_EQ(run.exit_code, 3010);
  const auto events = m_->Events();
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const String& e) { return StartsWith(e, "exit-windows"); }),
            c.restarted ? 1 : 0);
  EXPECT_EQ(files().ReadWholeFile(kSharedDll, FileShare::DenyNone), kOthersDll);
  const String waiting = String(kSharedDll) + ".~new";
  const String installed = files().ReadWholeFile(waiting);

  m_->Restart();
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), installed);
  EXPECT_FALSE(files().FileExists(waiting));
  Remove();
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), kOthersDll);
  EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
            std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(Table, InUseOthersData,
                         ::testing::Values(InUseCase{"wizard", {}, true},
                                           InUseCase{"very_silent", {"/VERYSILENT"}, false},
                                           InUseCase{"no_restart", {"/VERYSILENT", "/NORESTART"}, false},
                                           InUseCase{"force_restart", {"/VERYSILENT", "/FORCERESTART"}, true}),
                         [](const auto& info) { return String(info.param.name); });

// Where Windows will not take the file at its next start either (no administrator rights),
// the install fails and leaves nothing, the other program's file untouched.
TEST_F(OthersData, AFileInUseThatCannotWaitForTheRestartFailsTheInstall) {
  m_->SetInUse(kSharedDll, true);
  m_->faults().FailFrom(sim::FaultKind::Move, 1, OsError::InUse);
  const test::ProgramRun run = RunSetup(*m_, kSampleSourceDir, "", {"/VERYSILENT", "/LOG=C:\\install.log"});
  m_->faults().Clear();
  EXPECT_EQ(run.exit_code, 1603);
  m_->SetInUse(kSharedDll, false);
  EXPECT_EQ(files().ReadWholeFile(kSharedDll), kOthersDll);
  EXPECT_NE(files().ReadWholeFile("C:\\install.log").find("Cannot create file C:\\WINDOWS\\System\\orbitrt.dll"),
            String::npos);
  files().DeleteFile("C:\\install.log");
  EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m_->dir()), SampleLeftOvers()),
            std::vector<String>{});
}

}  // namespace
}  // namespace trevosa::test
