#include <gtest/gtest.h>

#include <algorithm>

#include "install/registry_entries.h"
#include "setup/registry.h"
#include "setup/uninstall_log_sections.h"
#include "support/temp_machine.h"

namespace trevosa::install {
namespace {

using trevosa::test::TempMachine;

// Keys a test looks at, under both roots.
const char* const kKeys[] = {"Software\\Acme\\Tool", "Software\\Acme", "Acme\\Tool", "Acme", "Software"};

// "LM:Software\Acme CU:Acme ..." for the keys of kKeys that exist.
String ExistingKeys(RegistryStore& reg) {
  String out;
  for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser})
    for (const char* key : kKeys)
      if (reg.KeyExists(root, key)) out += String(out.empty() ? "" : " ") + (root == RegRoot::LocalMachine ? "LM:" : "CU:") + key;
  return out;
}

void Seed(RegistryStore& reg) {
  for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser})
    for (const char* key : kKeys) {
      reg.CreateKey(root, key);
      reg.SetValue(root, key, "Old", {REG_TYPE_SZ, "old"});
    }
}

// The keys of kKeys that Seed made and that are gone now.
String GoneKeys(RegistryStore& reg) {
  String out;
  for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser})
    for (const char* key : kKeys)
      if (!reg.KeyExists(root, key))
        out += String(out.empty() ? "" : " ") + (root == RegRoot::LocalMachine ? "LM:" : "CU:") + key;
  return out;
}

TEST(EraseRegistryPath, ErasesTheNamedKeyUnderItsRoot) {
  struct Case {
    const char* path;
    const char* gone;
  };
  const Case cases[] = {
      {"HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool", "LM:Software\\Acme\\Tool"},
      {"hkey_local_machine\\Software\\Acme\\Tool", "LM:Software\\Acme\\Tool"},
      {"HKEY_CURRENT_USER\\Software\\Acme\\Tool", "CU:Software\\Acme\\Tool"},
      {"HKEY_CLASSES_ROOT\\Acme\\Tool", "CU:Acme\\Tool"},  // any other root name: HKEY_CURRENT_USER
      {"HKEY_LOCAL_MACHINE\\Acme", "LM:Acme\\Tool LM:Acme"},  // a single name below the root
      {"Software\\Acme", "CU:Software\\Acme\\Tool CU:Software\\Acme"},  // no root name: HKEY_CURRENT_USER
      {"HKEY_LOCAL_MACHINE\\", ""},  // only a root: nothing
      {"HKEY_LOCAL_MACHINE\\Software\\Missing\\Key", ""},
  };
  for (const Case& c : cases) {
    TempMachine m;
    Seed(m.services().registry);
    EraseRegistryPath(m.services(), c.path);
    EXPECT_EQ(GoneKeys(m.services().registry), c.gone) << c.path;
  }
}

TEST(EraseRegistryPath, CreatesNothing) {
  TempMachine m;
  EraseRegistryPath(m.services(), "HKEY_LOCAL_MACHINE\\Acme\\Tool");
  EraseRegistryPath(m.services(), "HKEY_CURRENT_USER\\Acme\\Tool");
  EXPECT_EQ(ExistingKeys(m.services().registry), "LM:Software CU:Software");
}

struct Written {
  RegRoot root;
  const char* key;
  const char* name;
  const char* data;
};

struct EntryCase {
  const char* record;
  const char* logged;  // the [Registry] key
  Written written;
  const char* created = "";  // the [Created Keys] key; empty: as logged
};

// Each record's value is written and logged; a key that was there keeps the values others put
// there, and is not named as created.
TEST(IniRegEntries, RegistryRecordsAreWrittenBesideOthersValuesAndLogged) {
  const EntryCase cases[] = {
      {"HKEY_LOCAL_MACHINE\\Software\\Acme,Tool,Path,C:\\Tool", "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool",
       {RegRoot::LocalMachine, "Software\\Acme\\Tool", "Path", "C:\\Tool"}},
      {"hkey_local_machine\\Software\\Acme,Tool,Path,C:\\Tool", "hkey_local_machine\\Software\\Acme\\Tool",
       {RegRoot::LocalMachine, "Software\\Acme\\Tool", "Path", "C:\\Tool"}, "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool"},
      {"HKEY_CURRENT_USER\\Software\\Acme,Tool,Path,C:\\Tool", "HKEY_CURRENT_USER\\Software\\Acme\\Tool",
       {RegRoot::CurrentUser, "Software\\Acme\\Tool", "Path", "C:\\Tool"}},
      {"HKEY_CLASSES_ROOT\\Software\\Acme,Tool,Path,C:\\Tool", "HKEY_CLASSES_ROOT\\Software\\Acme\\Tool",
       {RegRoot::CurrentUser, "Software\\Acme\\Tool", "Path", "C:\\Tool"}, "HKEY_CURRENT_USER\\Software\\Acme\\Tool"},
      {"HKEY_LOCAL_MACHINE\\Software\\Acme,Tool,Path,C:\\Tool,dropped", "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool",
       {RegRoot::LocalMachine, "Software\\Acme\\Tool", "Path", "C:\\Tool"}},
      {"HKEY_CURRENT_USER\\Software\\Acme,Tool", "HKEY_CURRENT_USER\\Software\\Acme\\Tool",
       {RegRoot::CurrentUser, "Software\\Acme\\Tool", "", ""}},
  };
  for (const EntryCase& c : cases) {
    TempMachine m;
    RegistryStore& reg = m.services().registry;
    Seed(reg);
    TStringList entries;
    entries.Add(c.record);
    RunDisplay display;
    EraseOldEntries(m.services(), entries, PreviousInstall(), display);
    m.files().CreateDirectory("C:\\Apps");
    UninstallLog log(m.files());
    log.Open("C:\\Apps\\uninstaller.cfg");
    WriteIniRegEntries(m.services(), entries, log, display);
    const Written& w = c.written;
    const std::vector<String> names = *w.name ? std::vector<String>{"Old", w.name} : std::vector<String>{"", "Old"};
    std::vector<String> got = reg.ValueNames(w.root, w.key);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, names) << c.record;
    EXPECT_EQ(reg.QueryValue(w.root, w.key, w.name), (RegValue{REG_TYPE_SZ, w.data})) << c.record;
    EXPECT_EQ(log.Text(), String("[Registry]\r\n") + c.logged + "=\r\n") << c.record;
  }
}

// Only a key the earlier install of this application created is cleared before the write.
TEST(IniRegEntries, OnlyAKeyTheEarlierInstallCreatedIsCleared) {
  for (const bool created : {false, true}) {
    TempMachine m;
    RegistryStore& reg = m.services().registry;
    Seed(reg);
    TStringList entries;
    entries.Add("HKEY_CURRENT_USER\\Software\\Acme,Tool,Path,C:\\Tool");
    PreviousInstall earlier;
    if (created) earlier.created_keys.push_back("HKEY_CURRENT_USER\\Software\\Acme\\Tool");
    RunDisplay display;
    EraseOldEntries(m.services(), entries, earlier, display);
    EXPECT_EQ(reg.QueryValue(RegRoot::CurrentUser, "Software\\Acme\\Tool", "Old").has_value(), !created) << created;
    EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Acme")) << created;
  }
}

TEST(IniRegEntries, LocalMachineRecordLeavesNoKeyForTheUser) {
  TempMachine m;
  TStringList entries;
  entries.Add("HKEY_LOCAL_MACHINE\\Acme,Tool,Path,C:\\Tool");
  RunDisplay display;
  EraseOldEntries(m.services(), entries, PreviousInstall(), display);
  UninstallLog log(m.files());
  log.Open("C:\\uninstaller.cfg");
  WriteIniRegEntries(m.services(), entries, log, display);
  EXPECT_EQ(ExistingKeys(m.services().registry), "LM:Acme\\Tool LM:Acme LM:Software CU:Software");
}

TEST(IniRegEntries, RefusedKeyEndsTheRunAfterItsLogEntry) {
  TempMachine m;
  TStringList entries;
  entries.Add("HKEY_LOCAL_MACHINE\\Software\\Acme,Tool,Path,C:\\Tool");
  UninstallLog log(m.files());
  log.Open("C:\\uninstaller.cfg");
  RunDisplay display;
  m.machine().faults().FailNth(sim::FaultKind::RegistryWrite, 1, OsError::AccessDenied);
  try {
    WriteIniRegEntries(m.services(), entries, log, display);
    FAIL() << "no error";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to create key Software\\Acme\\Tool");
  }
  EXPECT_TRUE(log.Contains(kRegistrySection, "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool"));
}

struct IniCase {
  const char* name;
  bool existed;        // W\app.ini is there before the install, with a key of its own
  bool earlier_install;  // ... and an earlier install of this application created it
  const char* text;    // W\app.ini afterwards
  bool installed;      // named in [Installed Files]
};

// An INI file is cleared only when an earlier install of this application created it; one the
// user had is kept and never named as installed, so the uninstaller leaves it alone.
TEST(IniRegEntries, IniRecordsClearOnlyFilesOfAnEarlierInstall) {
  const IniCase cases[] = {
      {"new file", false, false, "[Options]\r\nColor=Blue\r\nSize=2\r\n", true},
      {"the user's file", true, false, "[Mine]\r\nKeep=1\r\n\r\n[Options]\r\nColor=Blue\r\nSize=2\r\n", false},
      {"an earlier install's file", true, true, "[Options]\r\nColor=Blue\r\nSize=2\r\n", true},
  };
  for (const IniCase& c : cases) {
    TempMachine m;
    if (c.existed) m.files().WriteWholeFile("C:\\WINDOWS\\app.ini", "[Mine]\r\nKeep=1\r\n");
    PreviousInstall earlier;
    if (c.earlier_install) earlier.installed_files.Add("c:\\windows\\APP.INI");
    TStringList entries;
    entries.Add("app.ini,Options,Color,Blue");
    entries.Add("APP.INI,Options,Size,2");
    RunDisplay display;
    EraseOldEntries(m.services(), entries, earlier, display);
    UninstallLog log(m.files());
    log.Open("C:\\uninstaller.cfg");
    WriteIniRegEntries(m.services(), entries, log, display);
    EXPECT_EQ(m.files().ReadWholeFile("C:\\WINDOWS\\app.ini"), c.text) << c.name;
    String expected = "[Files]\r\nC:\\WINDOWS\\app.ini=\r\n";
    if (c.installed) expected += "\r\n[Installed Files]\r\nC:\\WINDOWS\\app.ini=\r\n";
    EXPECT_EQ(log.Text(), expected) << c.name;
  }
}

// A profile write that fails names the file in [Installed Files] when the write may have created
// it, so that a file left part-written is removed with the rest; a file that was there before is
// the user's and stays unnamed.
TEST(IniRegEntries, FailedWriteStillNamesTheFileItMayHaveCreated) {
  struct Case {
    const char* name;
    sim::FaultKind kind;
    bool existed;
    bool file_left;
    bool installed;
  };
  const Case cases[] = {
      {"broken off part-way", sim::FaultKind::Write, false, true, true},
      {"refused before writing", sim::FaultKind::ProfileWrite, false, false, true},
      {"the user's file", sim::FaultKind::Write, true, true, false},
  };
  for (const Case& c : cases) {
    TempMachine m;
    if (c.existed) m.files().WriteWholeFile("C:\\WINDOWS\\app.ini", "[Mine]\r\nKeep=1\r\n");
    TStringList entries;
    entries.Add("app.ini,Options,Color,Blue");
    UninstallLog log(m.files());
    log.Open("C:\\uninstaller.cfg");
    RunDisplay display;
    m.machine().faults().FailNth(c.kind, 1, OsError::DiskFull);
    EXPECT_THROW(WriteIniRegEntries(m.services(), entries, log, display), EIniFileException) << c.name;
    m.machine().faults().Clear();
    EXPECT_EQ(m.files().FileExists("C:\\WINDOWS\\app.ini"), c.file_left) << c.name;
    EXPECT_EQ(log.Contains(kInstalledFilesSection, "C:\\WINDOWS\\app.ini"), c.installed) << c.name;
  }
}

}  // namespace
}  // namespace trevosa::install
