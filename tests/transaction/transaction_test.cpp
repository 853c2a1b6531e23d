// A transaction on a simulated machine: what Rollback leaves is the machine as it was, byte for
// byte and value for value; what Commit keeps reads back for the removal.
#include <gtest/gtest.h>

#include "platform/sim/machine_snapshot.h"
#include "support/temp_machine.h"
#include "transaction/recovery.h"
#include "transaction/transaction.h"

namespace trevosa::transaction {
namespace {

using trevosa::test::TempMachine;

const char kRun[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Other programs' things, and a run that changes each of them through the journaled services.
struct Scene {
  TempMachine m;
  Services& raw = m.services();

  Scene() {
    raw.files.CreateDirectory("C:\\Shared");
    raw.files.WriteWholeFile("C:\\Shared\\common.dll", "the other program's library");
    raw.files.WriteWholeFile("C:\\Shared\\gone.txt", "deleted by the run");
    raw.files.WriteWholeFile("C:\\WINDOWS\\other.ini", "[Mine]\r\nKeep=1\r\n\r\n[Options]\r\nColor=Red\r\n");
    raw.registry.CreateKey(RegRoot::CurrentUser, kRun);
    raw.registry.SetValue(RegRoot::CurrentUser, kRun, "Other", {REG_TYPE_SZ, "C:\\other.exe"});
    raw.registry.SetValue(RegRoot::CurrentUser, kRun, "MyApp", {REG_TYPE_SZ, "C:\\old.exe"});
    raw.registry.CreateKey(RegRoot::CurrentUser, "Software\\Old\\Sub");
    raw.registry.SetValue(RegRoot::CurrentUser, "Software\\Old\\Sub", "v", {REG_TYPE_DWORD, String("\x07\0\0\0", 4)});
  }

  void Change(Services& s) {
    s.files.CreateDirectory("C:\\App");
    s.files.CreateDirectory("C:\\App\\Data");
    s.files.WriteWholeFile("C:\\App\\tool.exe", "tool");
    s.files.WriteWholeFile("C:\\Shared\\common.dll", "our library");
    s.files.WriteWholeFile("C:\\Shared\\common.dll", "our library, written twice");
    s.files.DeleteFile("C:\\Shared\\gone.txt");
    s.profiles.WriteString("other.ini", "Options", "Color", "Blue");
    s.profiles.WriteString("other.ini", "New", "Size", "2");
    s.profiles.WriteString("new.ini", "A", "B", "C");
    s.registry.SetValue(RegRoot::CurrentUser, kRun, "MyApp", {REG_TYPE_SZ, "C:\\App\\tool.exe"});
    s.registry.SetValue(RegRoot::CurrentUser, kRun, "Added", {REG_TYPE_SZ, "x"});
    s.registry.CreateKey(RegRoot::LocalMachine, "Software\\Acme\\Tool");
    s.registry.SetValue(RegRoot::LocalMachine, "Software\\Acme\\Tool", "Path", {REG_TYPE_SZ, "C:\\App"});
    s.registry.DeleteKey(RegRoot::CurrentUser, "Software\\Old");
    ShellLink link;
    link.target = "C:\\App\\tool.exe";
    s.shell.SaveShellLink("C:\\App\\Tool.lnk", link);
  }
};

// Two spellings of one file have one key: the dots and blanks that end a name are not part of it.
TEST(Transaction, PathKeysAreTheSameForEverySpellingOfAFile) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {{"C:\\Apps\\app.ini", "C:\\APPS\\APP.INI"},   {"c:\\apps\\App.ini..", "C:\\APPS\\APP.INI"},
               {"C:\\Apps. \\app.ini . ", "C:\\APPS\\APP.INI"}, {"C:\\Apps\\", "C:\\APPS\\"},
               {"C:\\Apps.\\", "C:\\APPS\\"},                {"C:\\a\\..\\b\\.", "C:\\A\\..\\B\\."},
               {"C:\\.hidden", "C:\\.HIDDEN"}};
  for (const auto& c : cases) EXPECT_EQ(PathKey(c.path), c.key) << c.path;
}

TEST(Transaction, RollbackLeavesTheMachineAsItWas) {
  Scene scene;
  const auto before = sim::MachineSnapshot::Take(scene.m.machine().dir());
  Transaction txn(scene.raw);
  txn.Begin("Acme Tool", "C:\\App", {"C:\\WINDOWS\\Temp\\work"});
  scene.Change(txn.Journaled());
  EXPECT_EQ(scene.raw.files.ReadWholeFile("C:\\Shared\\common.dll"), "our library, written twice");
  EXPECT_EQ(txn.Rollback(), std::vector<String>{});
  EXPECT_EQ(sim::Differences(before, sim::MachineSnapshot::Take(scene.m.machine().dir())), std::vector<String>{});
}

// Outside a transaction the services change the machine directly and journal nothing.
TEST(Transaction, NothingIsJournalledOutsideATransaction) {
  Scene scene;
  Transaction txn(scene.raw);
  txn.Journaled().files.WriteWholeFile("C:\\Shared\\common.dll", "direct");
  EXPECT_EQ(scene.raw.files.FindFiles("C:\\WINDOWS\\Temp\\" + String(kRunJournalPrefix) + "*").size(), 0u);
  EXPECT_EQ(scene.raw.files.ReadWholeFile("C:\\Shared\\common.dll"), "direct");
}

TEST(Transaction, CommitKeepsAJournalThatReadsBack) {
  Scene scene;
  Transaction txn(scene.raw);
  txn.Begin("Acme Tool", "C:\\App", {});
  scene.Change(txn.Journaled());
  txn.Commit(txn.Records());
  const Journal kept = ParseJournal(scene.raw.files.ReadWholeFile("C:\\App\\install-journal.txt"));
  EXPECT_TRUE(kept.committed);
  EXPECT_EQ(kept.header.backup_dir, "C:\\App\\install-backup\\");
  int replaced = 0;
  for (const Record& r : kept.records) {
    if (r.change != Change::Replaced) continue;
    ++replaced;
    EXPECT_TRUE(scene.raw.files.FileExists(r.backup)) << r.backup;
    if (r.path == "C:\\Shared\\common.dll") {
      EXPECT_EQ(scene.raw.files.ReadWholeFile(r.backup), "the other program's library");
      EXPECT_EQ(r.hash, ContentHash("our library, written twice"));
    }
  }
  EXPECT_EQ(replaced, 2);  // common.dll and gone.txt
  EXPECT_EQ(scene.raw.files.FindFiles("C:\\WINDOWS\\Temp\\" + String(kRunJournalPrefix) + "*").size(), 0u);
}

// A program that ended in the middle of its install leaves its run journal; the next start
// undoes the changes and removes it. A committed one only goes.
TEST(Transaction, TheNextStartUndoesAnUnfinishedInstall) {
  Scene scene;
  const auto before = sim::MachineSnapshot::Take(scene.m.machine().dir());
  {
    Transaction txn(scene.raw);
    txn.Begin("Acme Tool", "C:\\App", {});
    scene.Change(txn.Journaled());
    // The program ends here: no commit, no rollback.
  }
  std::vector<String> notes;
  const auto recovered = RecoverUnfinishedInstalls(scene.raw, [&](const String& line) { notes.push_back(line); });
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_TRUE(recovered[0].complete);
  EXPECT_EQ(RecoveryMessage(recovered[0]),
            "The installation of \"Acme Tool\" did not finish. Setup has undone the changes it had made.");
  EXPECT_EQ(sim::Differences(before, sim::MachineSnapshot::Take(scene.m.machine().dir())), std::vector<String>{});
  EXPECT_TRUE(RecoverUnfinishedInstalls(scene.raw, [](const String&) {}).empty());
}

// A file Windows would refuse to overwrite is not made writable by the install.
TEST(Transaction, AReadOnlyFileIsNotReplaced) {
  Scene scene;
  scene.raw.files.SetAttributes("C:\\Shared\\common.dll", faReadOnly);
  Transaction txn(scene.raw);
  txn.Begin("Acme Tool", "C:\\App", {});
  EXPECT_THROW(txn.Journaled().files.WriteWholeFile("C:\\Shared\\common.dll", "ours"), EFCreateError);
  EXPECT_EQ(txn.Rollback(), std::vector<String>{});
  EXPECT_EQ(scene.raw.files.ReadWholeFile("C:\\Shared\\common.dll"), "the other program's library");
}

// In the longest installation directory Setup accepts, a backup keeps as much of its file's
// name as Windows' path limit leaves room for: the file is still kept, and given back.
TEST(Transaction, ABackupInALongInstallationDirectoryIsNamedWithinThePathLimit) {
  Scene scene;
  const String dir = "C:\\" + String(229, 'a');  // 232 characters: the backup folder is 247
  Transaction txn(scene.raw);
  txn.Begin("Acme Tool", dir, {});
  txn.Journaled().files.WriteWholeFile("C:\\Shared\\common.dll", "our library");
  txn.Journaled().files.DeleteFile("C:\\Shared\\gone.txt");
  std::vector<String> backups;
  for (const Record& r : txn.Records())
    if (r.change == Change::Replaced) backups.push_back(r.backup);
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_EQ(backups[0], dir + "\\install-backup\\0001 common");  // 259 characters
  EXPECT_EQ(scene.raw.files.ReadWholeFile(backups[0]), "the other program's library");
  EXPECT_EQ(scene.raw.files.ReadWholeFile(backups[1]), "deleted by the run");
  EXPECT_EQ(txn.Rollback(), std::vector<String>{});
  // The files themselves: under Wine the host's path to the simulated machine's folders is
  // longer than every host call takes, so the machine is not compared as a whole here.
  EXPECT_EQ(scene.raw.files.ReadWholeFile("C:\\Shared\\common.dll"), "the other program's library");
  EXPECT_EQ(scene.raw.files.ReadWholeFile("C:\\Shared\\gone.txt"), "deleted by the run");
  EXPECT_FALSE(scene.raw.files.FileExists(backups[0]));
}

}  // namespace
}  // namespace trevosa::transaction
