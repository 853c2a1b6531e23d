#include <gtest/gtest.h>

#include "install/uninstall_log.h"
#include "platform/portable/ini_text.h"
#include "setup/registry.h"
#include "support/temp_machine.h"

namespace trevosa::install {
namespace {

using trevosa::test::TempMachine;

// Entries of the log file as it is on disk now.
size_t EntriesOnDisk(TempMachine& m, const String& path) {
  if (!m.files().FileExists(path)) return 0;
  const IniText ini(m.files().ReadWholeFile(path));
  return ini.KeyNames("Files").size() + ini.KeyNames("Installed Files").size();
}

struct Entry {
  const char* section;
  const char* key;
  const char* value;
};

// The same writes through the profile service give the same file, byte for byte.
TEST(UninstallLog, TextIsWhatTheProfileServiceWrites) {
  const std::vector<Entry> writes = {
      {"Files", "C:\\Apps\\Tool\\*.*", ""},
      {"Folder", "C:\\Apps\\Tool\\Data\\", ""},
      {"Files", "C:\\WINDOWS\\System\\tool.dll", ""},
      {"Files", "C:\\Apps\\Tool\\*.*", ""},  // again: keeps its line
      {"Registry", "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool", ""},
      {"Name", "Title", "Acme Tool"},
      {"Name", "Title", "Acme Tool 2"},
      {"Folder", "C:\\Apps\\Tool\\Data\\", ""},
  };
  TempMachine m;
  m.files().CreateDirectory("C:\\Apps");
  UninstallLog log(m.files());
  log.Open("C:\\Apps\\direct.cfg");
  TIniFile reference(m.services().profiles, "C:\\Apps\\profile.cfg");
  for (const Entry& e : writes) {
    log.Write(e.section, e.key, e.value);
    reference.WriteString(e.section, e.key, e.value);
  }
  log.Close();
  EXPECT_EQ(m.files().ReadWholeFile("C:\\Apps\\direct.cfg"), m.files().ReadWholeFile("C:\\Apps\\profile.cfg"));
  EXPECT_EQ(log.Text(),
            "[Files]\r\nC:\\Apps\\Tool\\*.*=\r\nC:\\WINDOWS\\System\\tool.dll=\r\n\r\n"
            "[Folder]\r\nC:\\Apps\\Tool\\Data\\=\r\n\r\n"
            "[Registry]\r\nHKEY_LOCAL_MACHINE\\Software\\Acme\\Tool=\r\n\r\n"
            "[Name]\r\nTitle=Acme Tool 2\r\n");
}

// A key ends at its first "=": one holding it would name another file, folder or key, which the
// removal would take for the install's. It is refused, and nothing is written.
TEST(UninstallLog, AKeyWithAnEqualsSignIsRefused) {
  TempMachine m;
  m.files().CreateDirectory("C:\\Apps");
  UninstallLog log(m.files());
  log.Open("C:\\Apps\\uninstaller.cfg");
  log.Write("Files", "C:\\Apps\\Tool\\*.*");
  for (const char* key : {"C:\\Apps\\A=B\\x.txt", "=", "HKEY_CURRENT_USER\\Software\\A=B"}) {
    try {
      log.Write("Installed Files", key);
      ADD_FAILURE() << key;
    } catch (const EIniFileException& e) {
      EXPECT_EQ(String(e.what()), "The uninstall log cannot name " + String(key) + ": a name in it ends at its first \"=\"");
    }
  }
  log.Write("Name", "Title", "A=B");  // values may hold it
  log.Close();
  EXPECT_EQ(m.files().ReadWholeFile("C:\\Apps\\uninstaller.cfg"),
            "[Files]\r\nC:\\Apps\\Tool\\*.*=\r\n\r\n[Name]\r\nTitle=A=B\r\n");
}

// A key written again in other letter case is the same key; its line stays as first written.
TEST(UninstallLog, KeysCompareWithoutLetterCase) {
  TempMachine m;
  UninstallLog log(m.files());
  log.Open("C:\\uninstaller.cfg");
  log.Write("Files", "C:\\Apps\\Tool\\*.*");
  log.Write("files", "c:\\apps\\tool\\*.*");
  EXPECT_TRUE(log.Contains("FILES", "C:\\APPS\\TOOL\\*.*"));
  EXPECT_EQ(log.Text(), "[Files]\r\nC:\\Apps\\Tool\\*.*=\r\n");
}

// Entries reach the disk in batches while the log grows, so an interrupted run leaves all but
// the last batch; Flush writes everything.
TEST(UninstallLog, LongLogReachesTheDiskInBatches) {
  TempMachine m;
  m.files().CreateDirectory("C:\\Apps");
  UninstallLog log(m.files());
  log.Open("C:\\Apps\\uninstaller.cfg");
  log.Write("Files", "first");
  EXPECT_FALSE(m.files().FileExists("C:\\Apps\\uninstaller.cfg"));
  for (size_t written = 2; written <= 3000; ++written) {
    log.Write("Installed Files", "C:\\Apps\\file" + std::to_string(written));
    if (written % 37 != 0) continue;
    const size_t on_disk = EntriesOnDisk(m, "C:\\Apps\\uninstaller.cfg");
    ASSERT_LE(written - on_disk, std::max(UninstallLog::kBatchEntries, on_disk / 8)) << written;
  }
  log.Flush();
  EXPECT_EQ(m.files().ReadWholeFile("C:\\Apps\\uninstaller.cfg"), log.Text());
}

TEST(UninstallLog, RefusedWriteIsTheProfileError) {
  TempMachine m;
  m.files().CreateDirectory("C:\\Apps");
  UninstallLog log(m.files());
  log.Open("C:\\Apps\\uninstaller.cfg");
  log.Write("Files", "C:\\Apps\\*.*");
  m.machine().faults().FailNth(sim::FaultKind::Create, 1, OsError::AccessDenied);
  try {
    log.Flush();
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_STREQ(e.what(), "Unable to write to C:\\Apps\\uninstaller.cfg");
  }
  log.Close();  // the next attempt succeeds
  EXPECT_EQ(m.files().ReadWholeFile("C:\\Apps\\uninstaller.cfg"), "[Files]\r\nC:\\Apps\\*.*=\r\n");
}

}  // namespace
}  // namespace trevosa::install
