#include <gtest/gtest.h>

#include "install/downgrade.h"
#include "install/uninstall_registration.h"
#include "install/shared_files.h"
#include "install_fixture.h"
#include "transaction/transaction.h"

namespace trevosa::install::test {
namespace {

using Keys = std::vector<String>;

const String kLog = "C:\\Apps\\Tool\\uninstaller.cfg";
const char* const kEntries =
    "[INI\\Registry]\r\nCount=2\r\nINIREG 0=app.ini,Options,Color,Blue\r\n"
    "INIREG 1=HKEY_LOCAL_MACHINE\\Software\\Acme,Tool,Path,C:\\Tool\r\n";

void FirstInstall(InstallFixture& f) {
  f.Config("Display Desktop Options=0", kEntries);
  f.FileList("Installation Directory,Data,C:\\Data\\a.txt\r\nInstallation Directory,Logs,C:\\\r\n");
  f.Payload("Data\\a.txt", "a");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);
}

// A version that ships a.txt and old.txt.
void InstallWithOldTxt(InstallFixture& f) {
  f.Config("Display Desktop Options=0");
  f.FileList("Installation Directory,C:\\a.txt\r\nInstallation Directory,C:\\old.txt\r\n");
  f.Payload("a.txt", "a one");
  f.Payload("old.txt", "old one");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);
}

// The next version over it: a.txt changed, old.txt no longer shipped.
void UpgradeWithoutOldTxt(InstallFixture& f) {
  f.NewWindow();
  f.expander.payload.erase("old.txt");
  f.Config("Display Desktop Options=0");
  f.FileList("Installation Directory,C:\\a.txt\r\n");
  f.Payload("a.txt", "a two");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);
}

// A second install of the same application replaces the log, carries the folders the first one
// created, and clears the INI file and registry key the first one wrote.
TEST(Reinstall, CarriesCreatedFoldersAndClearsItsOwnEntries) {
  InstallFixture f;
  FirstInstall(f);
  EXPECT_EQ(f.LogSection(kLog, kCreatedFoldersSection),
            (Keys{"C:\\Apps", "C:\\Apps\\Tool", "C:\\Apps\\Tool\\Data", "C:\\Apps\\Tool\\Logs"}));
  f.files().RemoveDirectory("C:\\Apps\\Tool\\Logs");
  f.services().registry.SetValue(RegRoot::LocalMachine, "Software\\Acme\\Tool", "Stale", {REG_TYPE_SZ, "x"});
  f.files().WriteWholeFile("C:\\WINDOWS\\app.ini", "[Stale]\r\nKey=1\r\n");

  f.NewWindow();
  f.Config("Display Desktop Options=0", kEntries);
  f.FileList("Installation Directory,Data,C:\\Data\\a.txt\r\n");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);

  // Logs is gone and is not carried; the others exist and no longer count as created now.
  EXPECT_EQ(f.LogSection(kLog, kCreatedFoldersSection), (Keys{"C:\\Apps", "C:\\Apps\\Tool", "C:\\Apps\\Tool\\Data"}));
  EXPECT_EQ(f.LogSection(kLog, kFolderSection), Keys{});
  EXPECT_EQ(f.files().ReadWholeFile("C:\\WINDOWS\\app.ini"), "[Options]\r\nColor=Blue\r\n");
  const Keys installed = f.LogSection(kLog, kInstalledFilesSection);
  EXPECT_EQ(std::count(installed.begin(), installed.end(), "C:\\WINDOWS\\app.ini"), 1);
  EXPECT_EQ(f.services().registry.ValueNames(RegRoot::LocalMachine, "Software\\Acme\\Tool"), Keys{"Path"});
}

// An upgrade over the same application: what only the earlier version had goes once the new
// one is in place (its file, its registry value in a key of others), and the original the
// earlier install replaced comes back; what the earlier install replaced of files both have is
// still restored by the last removal.
TEST(Reinstall, AnUpgradeTakesAwayWhatOnlyTheEarlierVersionHad) {
  InstallFixture f;
  RegistryStore& reg = f.services().registry;
  reg.CreateKey(RegRoot::CurrentUser, "Software\\Run");
  reg.SetValue(RegRoot::CurrentUser, "Software\\Run", "Other", {REG_TYPE_SZ, "C:\\other.exe"});
  f.files().CreateDirectory("C:\\Apps");
  f.files().CreateDirectory("C:\\Apps\\Tool");
  f.files().WriteWholeFile("C:\\Apps\\Tool\\old.txt", "someone else's old.txt");
  f.Config("Display Desktop Options=0",
           "[INI\\Registry]\r\nCount=1\r\nINIREG 0=HKEY_CURRENT_USER\\Software,Run,Tool,C:\\Tool\r\n");
  f.FileList("Installation Directory,C:\\a.txt\r\nInstallation Directory,C:\\old.txt\r\n");
  f.Payload("a.txt", "a one");
  f.Payload("old.txt", "old one");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\old.txt"), "old one");

  ASSERT_NO_FATAL_FAILURE(UpgradeWithoutOldTxt(f));
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\a.txt"), "a two");
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\old.txt"), "someone else's old.txt");
  EXPECT_EQ(reg.ValueNames(RegRoot::CurrentUser, "Software\\Run"), Keys{"Other"});
}

// An earlier install's journal whose backups are not in its own backup folder (copied from
// another install, or changed) is not carried: the upgrade would move a file out of that folder
// over one the earlier install replaced. The upgrade goes on as over an install without one.
TEST(Reinstall, AnEarlierJournalWithItsBackupsElsewhereIsNotCarried) {
  InstallFixture f;
  ASSERT_NO_FATAL_FAILURE(InstallWithOldTxt(f));
  f.files().CreateDirectory("C:\\DATA");
  f.files().WriteWholeFile("C:\\DATA\\letter.doc", "a user's letter");
  transaction::Record replaced{transaction::Change::Replaced, "C:\\Apps\\Tool\\old.txt", "C:\\DATA\\letter.doc"};
  replaced.hash = 0x0123456789ABCDEF;
  f.files().WriteWholeFile(
      "C:\\Apps\\Tool\\install-journal.txt",
      transaction::FormatCommittedJournal({"Acme Tool", "C:\\Apps\\Tool\\", "C:\\DATA\\"}, {replaced}));

  ASSERT_NO_FATAL_FAILURE(UpgradeWithoutOldTxt(f));
  EXPECT_EQ(f.files().ReadWholeFile("C:\\DATA\\letter.doc"), "a user's letter");
  EXPECT_FALSE(f.files().FileExists("C:\\Apps\\Tool\\old.txt"));
}

// A backup of the earlier install that is gone (the user emptied the backup folder) left its
// name free, and the upgrade gives that name to a backup of its own: here to its copy of app.ini,
// the file as the earlier version left it. That file is the upgrade's, not the original the
// earlier record names, whether the record is of the same file or of another of that name.
void UpgradeOverALostBackupOf(const String& earlier_path, const String& earlier_backup) {
  const String kUpgradesCopy = "C:\\Apps\\Tool\\install-backup\\0004 app.ini";
  const String kJournal = "C:\\Apps\\Tool\\install-journal.txt";
  InstallFixture f;
  f.files().WriteWholeFile("C:\\WINDOWS\\app.ini", "[Options]\r\nColor=Red\r\n");
  ASSERT_NO_FATAL_FAILURE(FirstInstall(f));
  transaction::Journal earlier = transaction::ParseJournal(f.files().ReadWholeFile(kJournal));
  bool lost = false;
  for (transaction::Record& r : earlier.records) {
    if (r.change != transaction::Change::Copied) continue;
    ASSERT_TRUE(f.files().DeleteFile(r.backup));
    r.path = earlier_path;
    r.backup = earlier_backup;
    lost = true;
  }
  ASSERT_TRUE(lost);
  f.files().WriteWholeFile(kJournal, transaction::FormatCommittedJournal(earlier.header, earlier.records));
  const String before_upgrade = f.files().ReadWholeFile("C:\\WINDOWS\\app.ini");

  f.NewWindow();
  f.Config("Display Desktop Options=0", kEntries);
  f.FileList("Installation Directory,Data,C:\\Data\\a.txt\r\n");
  f.Payload("Data\\a.txt", "a two");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);

  ASSERT_TRUE(f.files().FileExists(kUpgradesCopy)) << "the upgrade gave its copy of app.ini another name";
  EXPECT_EQ(f.files().ReadWholeFile(kUpgradesCopy), before_upgrade);
  std::vector<String> backups;
  for (const transaction::Record& r : transaction::ParseJournal(f.files().ReadWholeFile(kJournal)).records) {
    if (r.backup.empty()) continue;
    EXPECT_TRUE(f.files().FileExists(r.backup)) << r.backup << " of " << r.path;
    EXPECT_EQ(std::count(backups.begin(), backups.end(), r.backup), 0) << r.backup << " named twice";
    backups.push_back(r.backup);
    if (r.backup == kUpgradesCopy) {
      EXPECT_EQ(r.path, "C:\\WINDOWS\\app.ini");
    }
  }
}

TEST(Reinstall, AnEarlierBackupThatIsGoneIsNotTakenForTheUpgradesOwn) {
  const String kBackup = "C:\\Apps\\Tool\\install-backup\\0004 app.ini";
  const struct {
    const char* path;
    String backup;  // as the earlier journal spells it
  } cases[] = {{"C:\\WINDOWS\\app.ini", kBackup}, {"C:\\DATA\\app.ini", kBackup}, {"C:\\WINDOWS\\app.ini", kBackup + ". ."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (": " + c.backup));
    UpgradeOverALostBackupOf(c.path, c.backup);
  }
}

// Only a full path in the earlier install's log names a file of its own. Relative names in a
// damaged log would have the upgrade retire files of the folder setup was started from.
TEST(Reinstall, RelativeNamesInTheEarlierLogRetireNothing) {
  InstallFixture f;
  ASSERT_NO_FATAL_FAILURE(InstallWithOldTxt(f));
  f.files().CreateDirectory("C:\\Users");
  const Keys users_files = {"C:\\Users\\letter.doc", "C:\\Users\\notes.txt", "C:\\Users\\plan.txt"};
  for (const String& file : users_files) f.files().WriteWholeFile(file, "the user's");
  String log = f.files().ReadWholeFile(kLog);
  const String section = String("[") + kInstalledFilesSection + "]\r\n";
  log.insert(log.find(section) + section.size(), "letter.doc=\r\nC:notes.txt=\r\n\\Users\\plan.txt=\r\n");
  f.files().WriteWholeFile(kLog, log);
  f.files().SetCurrentDirectory("C:\\Users");

  ASSERT_NO_FATAL_FAILURE(UpgradeWithoutOldTxt(f));
  for (const String& file : users_files) EXPECT_TRUE(f.files().FileExists(file)) << file;
  EXPECT_FALSE(f.files().FileExists("C:\\Apps\\Tool\\old.txt"));
}

// An install over an earlier one that cannot read the earlier install's log stops and undoes
// itself. Going on as if there were no earlier install would leave its files to no log, so
// that the removal afterwards would keep them all.
TEST(Reinstall, AnEarlierLogThatCannotBeReadStopsTheInstall) {
  InstallFixture f;
  ASSERT_NO_FATAL_FAILURE(InstallWithOldTxt(f));
  const String log_before = f.files().ReadWholeFile(kLog);
  f.NewWindow();
  f.FileList("Installation Directory,C:\\a.txt\r\n");
  f.Payload("a.txt", "a two");
  f.Start();
  f.machine().machine().dialogs().ClearShown();
  // The directory page has read the log once (open 1), to know whose install the folder holds.
  f.machine().machine().faults().FailNth(sim::FaultKind::Open, 2, OsError::AccessDenied);
  f.InstallTo("C:\\Apps\\Tool");
  f.machine().machine().faults().Clear();

  EXPECT_EQ(f.Page(), ui::kInstallPage);
  const auto& shown = f.machine().machine().dialogs().shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, String("Cannot open file ") + kLog + " (access denied)" + kUndoneText);
  EXPECT_EQ(f.files().ReadWholeFile(kLog), log_before);
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\a.txt"), "a one");
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\old.txt"), "old one");
}

// A shared library in the System folder that the next version no longer ships. Other programs
// that count their use of it (SharedDLLs) would be left without it if the upgrade deleted it as
// a file only the earlier install had: it goes only when no other program uses it, and the
// earlier install's use is no longer counted either way.
struct SharedFileCase {
  const char* name;
  const char* before;      // the file as another program left it before the first install; nullptr: none
  int count_before;        // its use count then; 0: no count
  int counted_since;       // uses another program counted after the first install
  const char* after;       // the file after the upgrade; nullptr: gone
  int count_after;         // its use count then; 0: no count
};

class ReinstallSharedFile : public ::testing::TestWithParam<SharedFileCase> {};

TEST_P(ReinstallSharedFile, AnUpgradeWithoutItLeavesItToTheProgramsStillUsingIt) {
  const SharedFileCase& c = GetParam();
  const String kDll = "C:\\WINDOWS\\System\\x.dll";
  InstallFixture f;
  RegistryStore& reg = f.services().registry;
  if (c.before) f.files().WriteWholeFile(kDll, c.before);
  if (c.count_before) SetSharedUseCount(reg, kDll, static_cast<uint32_t>(c.count_before));
  f.Config("Display Desktop Options=0");
  f.FileList("Installation Directory,C:\\a.txt\r\nSystem,C:\\x.dll\r\n");
  f.Payload("a.txt", "a one");
  f.Payload("x.dll", "the first version's library");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);
  if (c.counted_since) SetSharedUseCount(reg, kDll, *SharedUseCount(reg, kDll) + static_cast<uint32_t>(c.counted_since));

  ASSERT_NO_FATAL_FAILURE(UpgradeWithoutOldTxt(f));
  if (c.after) {
    ASSERT_TRUE(f.files().FileExists(kDll));
    EXPECT_EQ(f.files().ReadWholeFile(kDll), c.after);
  } else {
    EXPECT_FALSE(f.files().FileExists(kDll));
  }
  EXPECT_EQ(SharedUseCount(reg, kDll), c.count_after ? std::optional<uint32_t>(c.count_after) : std::nullopt);
  // The removal of the upgrade must not count down a use that is no longer this application's.
  for (const transaction::Record& r :
       transaction::ParseJournal(f.files().ReadWholeFile("C:\\Apps\\Tool\\install-journal.txt")).records)
    EXPECT_FALSE(r.change == transaction::Change::Value && r.name == kDll) << "the upgrade still counts its use";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReinstallSharedFile,
    ::testing::Values(
        SharedFileCase{"counted_by_a_later_program", nullptr, 0, 1, "the first version's library", 1},
        SharedFileCase{"counted_by_the_program_it_replaced", "another program's library", 1, 0,
                       "the first version's library", 1},
        SharedFileCase{"the_same_file_of_a_program_without_a_count", "the first version's library", 0, 0,
                       "the first version's library", 0},
        SharedFileCase{"replacing_a_file_of_a_program_without_a_count", "another program's library", 0, 0,
                       "another program's library", 0},
        SharedFileCase{"used_by_it_alone", nullptr, 0, 0, nullptr, 0}),
    [](const auto& info) { return String(info.param.name); });

// An install of a lower version over a newer one is refused before anything is done, unless
// /ALLOWDOWNGRADE asks for it.
TEST(Reinstall, ADowngradeIsRefusedUnlessAskedFor) {
  InstallFixture f;
  auto install = [&](const char* version, const char* bytes, bool allow) {
    f.NewWindow();
    f.Config(String("Display Desktop Options=0\r\nDisplay Version=") + version);
    f.FileList("Installation Directory,C:\\a.txt\r\n");
    f.Payload("a.txt", bytes);
    f.Start();
    f.state().Switches.allow_downgrade = allow;
    f.machine().machine().dialogs().ClearShown();
    f.InstallTo("C:\\Apps\\Tool");
  };
  install("2.10", "two ten", false);
  ASSERT_EQ(f.Page(), ui::kFinishedPage);
  install("2.9", "two nine", false);
  const auto& shown = f.machine().machine().dialogs().shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text,
            "A newer version of \"Acme Tool\" (2.10) is installed. Setup does not replace it with version 2.9.");
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\a.txt"), "two ten");
  EXPECT_TRUE(f.state().RunFailed);
  install("2.9", "two nine", true);
  EXPECT_EQ(f.Page(), ui::kFinishedPage);
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\a.txt"), "two nine");
}

TEST(Reinstall, VersionTextsCompareByNumberedParts) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {{"2.10", "2.9", 1}, {"2.0", "2", 0}, {"1.0.1", "1.0", 1}, {"1.0b", "1.0a", 1}, {" 3.1 ", "3.1", 0},
               {"1", "1.0.0.1", -1}};
  for (const auto& c : cases) EXPECT_EQ(CompareVersionTexts(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

// The version compared is the one registered in the install's own scope: a per-user install
// is not held back by the machine's entry of the same title, nor the other way round.
TEST(Reinstall, TheRegisteredVersionOfTheSameScopeCounts) {
  ::trevosa::test::TempMachine m;
  RegistryStore& reg = m.services().registry;
  const String key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Tool";
  reg.CreateKey(RegRoot::LocalMachine, key);
  reg.SetValue(RegRoot::LocalMachine, key, "DisplayVersion", {REG_TYPE_SZ, "3.0"});
  EXPECT_TRUE(DowngradeRefusal(reg, "Acme Tool", String("2.0"), RegRoot::LocalMachine));
  EXPECT_FALSE(DowngradeRefusal(reg, "Acme Tool", String("2.0"), RegRoot::CurrentUser));
  reg.CreateKey(RegRoot::CurrentUser, key);
  reg.SetValue(RegRoot::CurrentUser, key, "DisplayVersion", {REG_TYPE_SZ, "2.5"});
  EXPECT_TRUE(DowngradeRefusal(reg, "Acme Tool", String("2.0"), RegRoot::CurrentUser));
  EXPECT_FALSE(DowngradeRefusal(reg, "Acme Tool", String("2.5"), RegRoot::CurrentUser));
}

// An installed application is proposed in its folder again, and is not installed into a second
// one: the earlier install would lose its Add/Remove entry, and its files would stay for good.
// Once its folder no longer holds it (deleted by hand), the proposal and any folder go again.
TEST(Reinstall, TheApplicationGoesWhereItIsInstalled) {
  InstallFixture f;
  ASSERT_NO_FATAL_FAILURE(InstallWithOldTxt(f));
  const String registered = "\"C:\\Apps\\Tool\\setup.exe\" Acme Tool";
  const String key = String(kUninstallKey + 1) + "Acme Tool";
  auto again = [&] {
    f.NewWindow();
    f.Config("Display Desktop Options=0");
    f.FileList("Installation Directory,C:\\a.txt\r\n");
    f.Payload("a.txt", "a two");
    f.Start();
    f.machine().machine().dialogs().ClearShown();
  };
  again();
  EXPECT_EQ(f.screen().GetInstallDir(), "C:\\Apps\\Tool\\");
  f.driver().SetText("Main_Dir", "C:\\Apps\\Second");
  f.driver().Click("Next1");
  EXPECT_EQ(f.Page(), ui::kDirectoryPage);
  const auto& shown = f.machine().machine().dialogs().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Acme Tool is already installed in C:\\Apps\\Tool. Please install it into that folder, or "
                           "remove it first to install it into C:\\Apps\\Second.");
  EXPECT_EQ(shown[0].caption, "Destination Directory");
  EXPECT_FALSE(f.files().DirectoryExists("C:\\Apps\\Second"));
  f.InstallTo("c:\\apps\\tool\\");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);
  // The same folder in other letters: the same install, registered again.
  EXPECT_TRUE(SameTextAZ(f.services().registry.QueryValue(RegRoot::LocalMachine, key, "UninstallString")->data, registered));

  ASSERT_TRUE(f.files().DeleteFile(kLog));
  again();
  EXPECT_EQ(f.screen().GetInstallDir(), "C:\\Program Files\\Trevosa\\");
  f.InstallTo("C:\\Apps\\Second");
  EXPECT_EQ(f.Page(), ui::kFinishedPage);
  EXPECT_EQ(f.services().registry.QueryValue(RegRoot::LocalMachine, key, "UninstallString")->data,
            "\"C:\\Apps\\Second\\setup.exe\" Acme Tool");
}

// Another application cannot be installed into the folder: it would take the place of the
// first one's uninstall log, journal and backups, and the first could no longer be removed.
TEST(Reinstall, AnotherApplicationIsRefusedTheFolder) {
  InstallFixture f;
  FirstInstall(f);
  const String log_before = f.files().ReadWholeFile(kLog);
  f.NewWindow();
  f.Payload("install.cfg", "[Setup Screen]\r\nReStart Option=0\r\nText Line 1=Other App\r\n"
                           "Display Desktop Options=0\r\n[INI\\Registry]\r\nCount=1\r\nINIREG 0=app.ini,Other,Key,1\r\n");
  f.FileList("Installation Directory,Data,C:\\Data\\a.txt\r\n");
  f.Start();
  f.machine().machine().dialogs().ClearShown();
  f.driver().SetText("Main_Dir", "C:\\Apps\\Tool");
  f.driver().Click("Next1");
  EXPECT_EQ(f.Page(), ui::kDirectoryPage);
  const auto& shown = f.machine().machine().dialogs().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Please choose another folder for the installation. C:\\Apps\\Tool already holds "
                           "uninstaller.cfg, a name Setup uses for its own files there.");
  EXPECT_EQ(f.files().ReadWholeFile(kLog), log_before);
}

}  // namespace
}  // namespace trevosa::install::test
