// What only the simulated machine does: its layouts, in-use files, failures on demand,
// 8.3 aliases, the registry file and the event log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/sim/machine_settings.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_file_system.h"
#include "setup/window_routines.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

TEST(SimMachine, FreshLayoutsHaveTheWindowsFoldersAndShellFoldersOnlyWhenModern) {
  TempMachine modern;
  // The mixed letter case is deliberate: a folder must be found however its name is written.
  for (const char* dir : {"C:\\WINDOWS", "C:\\windows\\system", "C:\\WINDOWS\\System32", "C:\\WINDOWS\\Fonts",
                          "C:\\WINDOWS\\Temp", "C:\\Program Files"})
    EXPECT_TRUE(modern.files().DirectoryExists(dir)) << dir;
  EXPECT_EQ(GetShellFolder(modern.services(), sfPrograms), "C:\\Documents and Settings\\User\\Start Menu\\Programs\\");
  EXPECT_TRUE(modern.files().DirectoryExists(GetShellFolder(modern.services(), sfStartup)));

  // With false as the second field, the shell folders lie under the Windows folder instead of a
  // user profile. Either way GetShellFolder ends its result with a backslash.
  TempMachine old(sim::MachineLayout{"C:\\WINDOWS", false});
  EXPECT_EQ(GetShellFolder(old.services(), sfDesktop), "C:\\WINDOWS\\Desktop\\");
  EXPECT_EQ(GetShellFolder(old.services(), sfPrograms), "C:\\WINDOWS\\Start Menu\\Programs\\");
  EXPECT_EQ(GetShellFolder(old.services(), sfStartMenu), "C:\\WINDOWS\\Start Menu\\");
  EXPECT_EQ(GetShellFolder(old.services(), sfStartup), "C:\\WINDOWS\\Start Menu\\Programs\\StartUp\\");
}

// A per-user install goes into the user's local application data folder, which both layouts have.
TEST(SimMachine, BothLayoutsHaveTheUsersLocalApplicationDataFolder) {
  TempMachine modern;
  EXPECT_EQ(GetShellFolder(modern.services(), sfLocalAppData),
            "C:\\Documents and Settings\\User\\Local Settings\\Application Data\\");
  EXPECT_EQ(UserProgramsFolder(modern.services()),
            "C:\\Documents and Settings\\User\\Local Settings\\Application Data\\Programs\\");
  TempMachine old(sim::MachineLayout{"C:\\WINDOWS", false});
  EXPECT_EQ(UserProgramsFolder(old.services()), "C:\\WINDOWS\\Local Settings\\Application Data\\Programs\\");
  // Only the application data folder must exist on a fresh machine; nothing here asks that of its
  // Programs subfolder.
  for (TempMachine* m : {&modern, &old})
    EXPECT_TRUE(m->files().DirectoryExists(GetShellFolder(m->services(), sfLocalAppData)));
}

// Programs run with administrator rights unless the machine says not; a start with them is
// recorded, not carried out, and ends as the machine's settings say.
TEST(SimMachine, AdministratorRightsAndStartsWithThem) {
  TempMachine m;
  Elevation& elevation = m.services().elevation;
  EXPECT_TRUE(elevation.IsElevated());
  // The same Elevation object answers differently afterwards, so the rights are looked up on each
  // call and not kept from the start.
  m.machine().SetElevated(false);
  EXPECT_FALSE(elevation.IsElevated());
  // Each recorded start names the current directory, so it is set before the first run.
  m.files().SetCurrentDirectory("C:\\WINDOWS");
  ElevatedRun run = elevation.RunSelfElevated("/VERYSILENT /ELEVATED");
  EXPECT_EQ(run.outcome, ElevatedRun::Outcome::Ran);
  EXPECT_EQ(run.exit_code, 0);
  m.machine().settings().Set("Elevation", "ExitCode", "3010");
  EXPECT_EQ(elevation.RunSelfElevated("x").exit_code, 3010);
  // ExitCode is still 3010 here, but a refusal wins: the outcome is Declined and the event carries
  // no exit code.
  m.machine().settings().Set("Elevation", "Consent", "no");
  run = elevation.RunSelfElevated("y");
  EXPECT_EQ(run.outcome, ElevatedRun::Outcome::Declined);
  EXPECT_EQ(m.machine().Events(), (std::vector<String>{"runas /VERYSILENT /ELEVATED directory=C:\\WINDOWS -> exit=0",
                                                       "runas x directory=C:\\WINDOWS -> exit=3010",
                                                       "runas y directory=C:\\WINDOWS -> declined"}));
}

TEST(SimMachine, ShellFolderKeyWithoutTheValueGivesABackslash) {
  TempMachine m;
  // Only the value is deleted. The key stays, with the values of the other folders, so this is the
  // case of a missing value and not of a missing key.
  m.services().registry.DeleteValue(RegRoot::CurrentUser,
                                    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Startup");
  EXPECT_EQ(GetShellFolder(m.services(), sfStartup), "\\");
}

TEST(SimMachine, MachineStateSurvivesReopening) {
  TempDir dir;
  sim::SimMachine::Init(dir.path() / "m");
  {
    // The inner scope closes the first machine before the second opens the same folder, so what is
    // checked below has come from disk.
    sim::SimMachine m(dir.path() / "m");
    m.services().files.WriteWholeFile("C:\\ro.txt", "x");
    m.services().files.SetAttributes("C:\\ro.txt", faReadOnly | faHidden);
    m.services().registry.CreateKey(RegRoot::LocalMachine, "Software\\Kept");
    m.services().registry.SetValue(RegRoot::LocalMachine, "Software\\Kept", "v", RegValue{REG_TYPE_SZ, "q\"uote\\d"});
  }
  sim::SimMachine again(dir.path() / "m");
  EXPECT_EQ(*again.services().files.GetAttributes("c:\\RO.TXT"), uint32_t{faReadOnly | faHidden});
  auto v = again.services().registry.QueryValue(RegRoot::LocalMachine, "software\\kept", "V");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->data, "q\"uote\\d");
  std::ifstream reg(dir.path() / "m" / "registry.reg", std::ios::binary);
  std::stringstream text;
  text << reg.rdbuf();
  // The file has CRLF line ends, hence the binary read above. Quotes and backslashes are each
  // escaped by a backslash, so q"uote\d is stored as q\"uote\\d.
  EXPECT_NE(text.str().find("[HKEY_LOCAL_MACHINE\\Software\\Kept]\r\n\"v\"=\"q\\\"uote\\\\d\""), String::npos);
}

TEST(SimMachine, InUseFilesCanOnlyBeReadShared) {
  TempMachine m;
  FileSystem& fs = m.files();
  fs.WriteWholeFile("C:\\busy.dll", "code");
  // The name is given in another letter case than the file has, and must still mark it.
  m.machine().SetInUse("c:\\BUSY.DLL", true);
  EXPECT_NO_THROW(fs.OpenFile("C:\\busy.dll", FileAccess::Read, FileShare::DenyNone));
  // Reading alone is not enough: the open must also leave sharing to others, so the same read
  // access with Exclusive fails.
  EXPECT_THROW(fs.OpenFile("C:\\busy.dll", FileAccess::Read, FileShare::Exclusive), EFOpenError);
  EXPECT_THROW(fs.CreateFile("C:\\busy.dll", FileShare::Exclusive), EFCreateError);
  EXPECT_FALSE(fs.DeleteFile("C:\\busy.dll"));
  // LastError is asked right after the failed delete, before another call can change it.
  EXPECT_EQ(fs.LastError(), OsError::InUse);
  m.machine().SetInUse("C:\\busy.dll", false);
  EXPECT_TRUE(fs.DeleteFile("C:\\busy.dll"));
}

TEST(SimMachine, HiddenAndSystemFilesCannotBeReplaced) {
  TempMachine m;
  FileSystem& fs = m.files();
  // Each attribute is tried alone, since either one must block the replacement. Deleting is still
  // allowed, and it frees the name for the next round.
  for (uint32_t attr : {uint32_t{faHidden}, uint32_t{faSysFile}}) {
    fs.WriteWholeFile("C:\\h.txt", "x");
    fs.SetAttributes("C:\\h.txt", attr);
    EXPECT_THROW(fs.CreateFile("C:\\h.txt", FileShare::Exclusive), EFCreateError);
    EXPECT_TRUE(fs.DeleteFile("C:\\h.txt"));
  }
}

TEST(SimMachine, FaultsFailTheNthCallOfAKind) {
  TempMachine m;
  FileSystem& fs = m.files();
  // FailNth hits a single call: the first create passes, the second fails with DiskFull and the
  // third passes again.
  m.machine().faults().FailNth(sim::FaultKind::Create, 2, OsError::DiskFull);
  EXPECT_NO_THROW(fs.CreateFile("C:\\one.txt", FileShare::Exclusive));
  try {
    fs.CreateFile("C:\\two.txt", FileShare::Exclusive);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Code(), OsError::DiskFull);
  }
  EXPECT_NO_THROW(fs.CreateFile("C:\\three.txt", FileShare::Exclusive));

  m.machine().faults().FailNth(sim::FaultKind::Write, 1, OsError::DiskFull);
  // Faults count by kind, so this create does not use up the write fault; the first Write below
  // does.
  auto f = fs.CreateFile("C:\\full.txt", FileShare::Exclusive);
  EXPECT_EQ(f->Write("abc", 3), 0u);  // a short write: the disk is full
  EXPECT_EQ(f->Write("abc", 3), 3u);

  // Unlike FailNth, FailFrom goes on failing: both deletes of the existing file are refused.
  m.machine().faults().FailFrom(sim::FaultKind::Delete, 1, OsError::AccessDenied);
  EXPECT_FALSE(fs.DeleteFile("C:\\one.txt"));
  EXPECT_FALSE(fs.DeleteFile("C:\\one.txt"));
  EXPECT_EQ(fs.LastError(), OsError::AccessDenied);
}

TEST(SimMachine, CopyFileToReportsADiskFullCopy) {
  TempMachine m;
  // The source is written before the fault is set, so its own writes cannot be the ones that fail.
  m.files().WriteWholeFile("C:\\src.bin", String(3 << 20, 'z'));  // more than one chunk: the second write fails
  m.machine().faults().FailNth(sim::FaultKind::Write, 2, OsError::DiskFull);
  // A write that comes up short raises no error by itself; CopyFileTo has to notice it and throw
  // EWriteError.
  EXPECT_THROW(CopyFileTo(m.files(), "C:\\src.bin", "C:\\WINDOWS"), EWriteError);
}

TEST(SimMachine, ShortNamesFollowTheWindowsPattern) {
  TempMachine m;
  FileSystem& fs = m.files();
  fs.CreateDirectory("C:\\Program Files\\My Application");
  fs.CreateDirectory("C:\\Program Files\\My Applications");
  fs.WriteWholeFile("C:\\Program Files\\My Application\\readme.txt", "x");
  fs.WriteWholeFile("C:\\Program Files\\My Application\\Long Name.html", "x");
  // An alias drops spaces, keeps six characters in capitals and adds a number: Program Files
  // becomes PROGRA~1. My Application and My Applications share MYAPPL, so the number tells them
  // apart. A name that already fits, such as readme.txt, stays as it is, and .html is cut to .HTM.
  // A trailing backslash survives.
  EXPECT_EQ(GetShortPath(fs, "C:\\Program Files"), "C:\\PROGRA~1");
  EXPECT_EQ(GetShortPath(fs, "c:\\program files\\my application\\readme.txt"), "C:\\PROGRA~1\\MYAPPL~1\\readme.txt");
  EXPECT_EQ(GetShortPath(fs, "C:\\Program Files\\My Applications\\"), "C:\\PROGRA~1\\MYAPPL~2\\");
  EXPECT_EQ(GetShortPath(fs, "C:\\Program Files\\My Application\\Long Name.html"), "C:\\PROGRA~1\\MYAPPL~1\\LONGNA~1.HTM");
}

TEST(SimMachine, ShellServicesLeaveEvents) {
  TempMachine m;
  m.files().WriteWholeFile("C:\\tool.exe", "MZ");
  // The setting is keyed by the program's file name without its folder. Nothing is really run, as
  // the file holds just two bytes; the exit code comes from here.
  m.machine().settings().Set("ExitCodes", "TOOL.EXE", "3");
  EXPECT_EQ(RunAndWait(m.services().shell, "C:\\tool.exe /quiet", SW_SHOWNORMAL_), 3);
  // A program that is not there gives -1 and a run-failed event without an exit code.
  EXPECT_EQ(RunAndWait(m.services().shell, "C:\\missing.exe", SW_SHOWNORMAL_), -1);
  // ShellOpen's mode is its own numbering and not the show value: mode 1 is recorded as show=3.
  // The document need not exist for the event to be left.
  ShellOpen(m.services().shell, "C:\\readme.txt", 1);
  ShellOpen(m.services().shell, "C:\\readme.txt", 4);  // no such mode: nothing happens
  m.services().shell.ExitWindows(EWX_REBOOT_);
  std::vector<String> expected{"run C:\\tool.exe /quiet show=1 exit=3", "run-failed C:\\missing.exe",
                               "open C:\\readme.txt show=3", "exit-windows flags=2"};
  // Five calls leave four events, because the open with mode 4 leaves none.
  EXPECT_EQ(m.machine().Events(), expected);
}

TEST(SimMachine, ScriptedDialogsAnswerInOrderAndRecordTheTexts) {
  TempMachine m;
  auto& dialogs = m.machine().dialogs();
  // Answers and inputs wait in separate queues, and each is used once. With its queue empty, the
  // second message box falls back to OK and the second input box to no value, as if cancelled.
  dialogs.QueueAnswer(MsgResult::Cancel);
  dialogs.QueueInput(String("A:\\"));
  EXPECT_EQ(dialogs.MessageBox("Insert disk 2", "Setup", MsgButtons::OKCancel), MsgResult::Cancel);
  EXPECT_EQ(dialogs.MessageBox("Done", "Setup", MsgButtons::OK), MsgResult::OK);
  EXPECT_EQ(dialogs.InputBox("Disk", "Path of disk 2", "A:\\"), std::optional<String>("A:\\"));
  EXPECT_EQ(dialogs.InputBox("Disk", "Path of disk 3", ""), std::nullopt);
  // Message boxes and input boxes go into the same list, so two of each make four.
  ASSERT_EQ(dialogs.shown().size(), 4u);
  EXPECT_EQ(dialogs.shown()[0].text, "Insert disk 2");
  EXPECT_EQ(m.machine().Events().front(), "message [Setup] Insert disk 2 -> Cancel");
}

TEST(SimMachine, FreeSpaceIsAMachineSetting) {
  TempMachine m;
  m.machine().SetFreeSpace('C', 5000);
  auto space = m.files().GetDiskFreeSpace("C:\\");
  ASSERT_TRUE(space);
  // Free space is reported in whole clusters, so 5000 bytes are rounded down to 4096. The first
  // factor is widened to 64 bits so that the product cannot overflow on large drives.
  EXPECT_EQ(uint64_t{space->free_clusters} * space->sectors_per_cluster * space->bytes_per_sector, 4096u);
  // A drive the machine does not have gives no value, which differs from a full drive with zero
  // free clusters.
  EXPECT_FALSE(m.files().GetDiskFreeSpace("Q:\\"));
}

}  // namespace
}  // namespace trevosa::test
