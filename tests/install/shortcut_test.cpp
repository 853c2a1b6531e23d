/*
 * Checks which shortcuts and folders an install makes and what the uninstall log says about them.
 * Most tests write a [Desktop] record into the configuration, drive the install pages through an
 * InstallFixture, and then read back the fixture's links, files, dialogs and log sections. The
 * others work below the pages, on ExtendFolderChain alone or on a TShortcuts over a bare
 * TempMachine. Where a test runs several installs or saves, each gets a new machine, so no case
 * sees what another left.
 */
#include <gtest/gtest.h>

#include "install/shortcut_log.h"
#include "install_fixture.h"

namespace trevosa::install::test {
namespace {

using Keys = std::vector<String>;

// The folder constants end in a backslash, so names are appended directly. The later ones are
// built from this one, which must therefore stay first: constants of one file are initialised in
// the order they are defined.
const String kUser = "C:\\Documents and Settings\\User\\";
const String kDesktop = kUser + "Desktop\\";
const String kStartMenu = kUser + "Start Menu\\";
const String kPrograms = kUser + "Start Menu\\Programs\\";
const String kQuickLaunch = "C:\\WINDOWS\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch\\";
// Follows from the folder that InstallWithShortcuts types into Main_Dir; the two must change
// together.
const String kLog = "C:\\Apps\\Tool\\uninstaller.cfg";

// A nested folder adds itself, each parent and then the outermost once more, while a folder of one
// level adds just itself. So X followed by X\Y gives X, then X\Y, X, X: repeats are kept.
TEST(FolderChain, GrowsWithEveryParentAndTheOutermostTwice) {
  struct Case {
    std::vector<const char*> folders;
    Keys chain;
  };
  const Case cases[] = {
      {{"A\\B\\C"}, {"A\\B\\C", "A\\B", "A", "A"}},
      {{"X", "X\\Y"}, {"X", "X\\Y", "X", "X"}},
      {{""}, {""}},
  };
  for (const Case& c : cases) {
    // One list takes all folders of a case, so a later call extends what the earlier ones left.
    TStringList chain;
    for (const char* folder : c.folders) ExtendFolderChain(chain, folder);
    Keys got;
    for (const auto& e : chain) got.push_back(e.text);
    EXPECT_EQ(got, c.chain) << c.folders[0];
  }
}

// The shortcut page's choices, one install each.
struct ShortcutCase {
  const char* name;
  // Becomes the whole key of a [Desktop] line, because the helper puts the "=" after it.
  const char* record;
  bool folder_start_menu;  // CheckBox1
  bool folder_desktop;     // CheckBox2
  // Rows are flipped from their starting state, not set. Row 0 is the Start menu, 1 the desktop, 2
  // Quick Launch; an X in the record's third field starts row 0 checked, so toggling it takes that
  // link away.
  std::vector<int> toggled_rows;
  bool quick_launch_exists;
  Keys links;  // .lnk files written, in order
};

// Walks the install and checks nothing itself, leaving the wizard on whatever page the last click
// reached. It reads neither name nor links, which is why some callers leave them empty.
void InstallWithShortcuts(InstallFixture& f, const ShortcutCase& c) {
  f.Config("Display Desktop Options=1", String("[Desktop]\r\n") + c.record + "=\r\n");
  f.FileList("Installation Directory,C:\\tool.exe\r\n");
  f.Payload("tool.exe", "exe");
  f.Start();
  if (c.quick_launch_exists) {
    String dir;
    // Built level by level, since CreateDirectory makes one level at a time; levels already there
    // just return false, which is ignored.
    for (const String& part : SplitNonEmpty(kQuickLaunch, "\\")) {
      dir += part + "\\";
      f.files().CreateDirectory(dir);
    }
  }
  f.driver().SetText("Main_Dir", "C:\\Apps\\Tool");
  f.driver().Click("Next1");
  f.driver().SetChecked("CheckBox1", c.folder_start_menu);
  f.driver().SetChecked("CheckBox2", c.folder_desktop);
  for (int row : c.toggled_rows) f.driver().ToggleRow("ListView1", row);
  f.driver().Click("Next1");
  f.driver().Click("Next1");
}

TEST(Shortcuts, GoWhereThePageSays) {
  // The seventh field is the program folder and the eighth the icon. An empty seventh field puts
  // the link straight into Programs.
  const char* const kTool = "Tool,<InstallDir>\\tool.exe,X,,,,Acme\\Tool,tool.ico";
  // CheckBox1 alone moves the folder from Programs to the Start menu, whereas CheckBox2 adds a
  // desktop copy and keeps Programs. With both checked, all three places get one.
  const ShortcutCase cases[] = {
      {"start menu only", kTool, false, false, {}, false,
       {kPrograms + "Acme\\Tool\\Tool.lnk", kStartMenu + "Tool.lnk"}},
      {"folder in the start menu alone", kTool, true, false, {0}, false, {kStartMenu + "Acme\\Tool\\Tool.lnk"}},
      {"folder on the desktop", kTool, false, true, {0}, false,
       {kDesktop + "Acme\\Tool\\Tool.lnk", kPrograms + "Acme\\Tool\\Tool.lnk"}},
      {"both folders", kTool, true, true, {0}, false,
       {kDesktop + "Acme\\Tool\\Tool.lnk", kPrograms + "Acme\\Tool\\Tool.lnk", kStartMenu + "Acme\\Tool\\Tool.lnk"}},
      {"quick launch folder missing", kTool, false, false, {0, 1, 2}, false,
       {kPrograms + "Acme\\Tool\\Tool.lnk", kDesktop + "Tool.lnk"}},
      {"quick launch folder there", kTool, false, false, {0, 2}, true,
       {kPrograms + "Acme\\Tool\\Tool.lnk", kQuickLaunch + "Tool.lnk"}},
      {"no folder", "Tool,<InstallDir>\\tool.exe,,,,,,", false, false, {}, false, {kPrograms + "Tool.lnk"}},
  };
  for (const ShortcutCase& c : cases) {
    InstallFixture f;
    InstallWithShortcuts(f, c);
    EXPECT_EQ(f.Page(), ui::kFinishedPage) << c.name;
    Keys links;
    // A link counts here if its .lnk file is really on the disk, not merely recorded by the shell.
    for (const auto& [path, link] : f.shell().links)
      if (f.files().FileExists(path)) links.push_back(path);
    EXPECT_EQ(links, c.links) << c.name;
    const Keys installed = f.LogSection(kLog, kInstalledFilesSection);
    for (const String& link : c.links)
      EXPECT_EQ(std::count(installed.begin(), installed.end(), link), 1) << c.name << " " << link;
    // The install must not make the Quick Launch folder itself when the case left it out.
    EXPECT_FALSE(f.files().DirectoryExists(kQuickLaunch) && !c.quick_launch_exists) << c.name;
  }
}

// A name or folder that would put the link somewhere else stops the install before it does
// anything ("Orbit: Notes" would be the stream " Notes.lnk" of an empty file "Orbit"): the box
// says why, and nothing is written.
TEST(Shortcuts, ARecordThatWouldPutTheLinkElsewhereStopsTheInstallBeforeAnything) {
  // The second folder, taken from Programs, would go up past Programs and Start Menu to the user's
  // folder and end in the real Desktop.
  const std::pair<const char*, String> cases[] = {
      {"Tool: Pro,<InstallDir>\\tool.exe,X,,,,Acme,",
       "The shortcut \"Tool: Pro\" cannot be made: its name holds \":\", which Windows does not allow in a file name."},
      {"Tool,<InstallDir>\\tool.exe,X,,,,Acme\\..\\..\\..\\Desktop,",
       "The shortcut \"Tool\" cannot be made: its folder Acme\\..\\..\\..\\Desktop climbs out of the folder it belongs "
       "in."},
  };
  for (const auto& [record, message] : cases) {
    InstallFixture f;
    InstallWithShortcuts(f, {"", record, false, false, {}, false, {}});
    EXPECT_EQ(f.Page(), ui::kInstallPage) << record;
    const auto& shown = f.machine().machine().dialogs().shown();
    ASSERT_EQ(shown.size(), 1u) << record;
    EXPECT_EQ(shown[0].text, message) << record;
    // C:\Apps is the outermost folder the install would make, so its absence shows that not even
    // the first step was taken.
    EXPECT_FALSE(f.files().DirectoryExists("C:\\Apps")) << record;
    EXPECT_TRUE(f.shell().links.empty()) << record;
    EXPECT_FALSE(f.files().DirectoryExists(kPrograms + "Acme")) << record;
  }
}

// Record Tool with only its Start menu row checked: what the link holds and what the log names.
TEST(Shortcuts, LogOfOneRecord) {
  InstallFixture f;
  InstallWithShortcuts(f, {"", "Tool,<InstallDir>\\tool.exe,X,,,,Acme\\Tool,tool.ico", false, false, {}, false, {}});
  ASSERT_EQ(f.shell().links.size(), 2u);
  const ShellLink& link = f.shell().links[0].second;
  EXPECT_EQ(link.target, "C:\\Apps\\Tool\\tool.exe");
  EXPECT_EQ(link.working_directory, "C:\\Apps\\Tool\\");
  EXPECT_EQ(link.icon_location, "C:\\Apps\\Tool\\tool.ico");
  // Both possible homes of the folder are named, deepest first, although just the Programs one was
  // made. The created folders further down list what was really made, parents first.
  EXPECT_EQ(f.LogSection(kLog, kFolderSection),
            (Keys{kStartMenu + "Acme\\Tool", kStartMenu + "Acme", kPrograms + "Acme\\Tool", kPrograms + "Acme"}));
  EXPECT_EQ(f.LogSection(kLog, kFilesSection),
            (Keys{"C:\\Apps\\Tool\\*.*", kStartMenu + "Tool.lnk", kPrograms + "Acme\\Tool\\Tool.lnk"}));
  EXPECT_EQ(f.LogSection(kLog, kCreatedFoldersSection),
            (Keys{"C:\\Apps", "C:\\Apps\\Tool", kPrograms + "Acme", kPrograms + "Acme\\Tool"}));
  EXPECT_EQ(f.screen().Label1->Caption(), "Folders: Tool");
}

// Folders X and X\Y of two records: each shell folder's X is listed before its X\Y, and the
// empty icon field leaves the target's own icon.
TEST(Shortcuts, NestedFoldersOfTwoRecords) {
  InstallFixture f;
  f.Config("Display Desktop Options=1",
           "[Desktop]\r\nOne,<InstallDir>\\one.exe,,,,,X,\r\nTwo,<InstallDir>\\two.exe,,,,,X\\Y,\r\n");
  // The list delivers no two.exe, yet the second link is still expected: a link does not need its
  // target to exist.
  f.FileList("Installation Directory,C:\\one.exe\r\n");
  f.Payload("one.exe", "exe");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  EXPECT_EQ(f.LogSection(kLog, kFolderSection),
            (Keys{kStartMenu + "X", kPrograms + "X", kStartMenu + "X\\Y", kPrograms + "X\\Y"}));
  ASSERT_EQ(f.shell().links.size(), 2u);
  EXPECT_EQ(f.shell().links[1].first, kPrograms + "X\\Y\\Two.lnk");
  EXPECT_EQ(f.shell().links[1].second.icon_location, "");
}

// Plain files such as notes.txt are listed along with folders. Startup is not made here; it comes
// with the TempMachine.
TEST(Shortcuts, ProgramFolderListSkipsDotNamesAndLinks) {
  trevosa::test::TempMachine m;
  m.files().CreateDirectory(kPrograms + "Acme");
  m.files().CreateDirectory(kPrograms + ".hidden");
  m.files().WriteWholeFile(kPrograms + "Tool.lnk", "");
  m.files().WriteWholeFile(kPrograms + "notes.txt", "");
  TShortcuts shortcuts(m.services());
  Keys names;
  for (const auto& e : shortcuts.FolderList) names.push_back(e.text);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Keys{"Acme", "Startup", "notes.txt"}));
}

// A save that fails leaves no partial link. A new link is reported before its save and its
// folders as they are made, so that a save broken off (or a crash during it) leaves nothing the
// log does not name; a link that was there is reported only when the save replaced it.
TEST(Shortcuts, FailedSaveLeavesNoPartialLinkAndNamesWhatItMayHaveMade) {
  struct Case {
    const char* name;
    sim::FaultKind kind;
    bool existed;
    bool link_left;  // the old link, untouched
    Keys links;      // reported through OnShortcutFile
  };
  const String link = kPrograms + "Acme\\Tool.lnk";
  // A refused create leaves the old link as it was. A write broken off comes after the old
  // contents are given up, so the remains are removed and no link is left.
  const Case cases[] = {
      {"new link, write broken off", sim::FaultKind::Write, false, false, {link}},
      {"new link, create refused", sim::FaultKind::Create, false, false, {link}},
      {"old link, write broken off", sim::FaultKind::Write, true, false, {}},
      {"old link, create refused", sim::FaultKind::Create, true, true, {}},
  };
  for (const Case& c : cases) {
    trevosa::test::TempMachine m;
    if (c.existed) {
      m.files().CreateDirectory(kPrograms + "Acme");
      m.files().WriteWholeFile(link, "old link");
    }
    TShortcuts shortcuts(m.services());
    shortcuts.RunProgram = "C:\\Apps\\Tool\\tool.exe";
    shortcuts.Folder = "Acme";
    shortcuts.ProgramName = "Tool";
    Keys folders, links;
    shortcuts.OnFolderCreated = [&](const String& dir) { folders.push_back(dir); };
    shortcuts.OnShortcutFile = [&](const String& path) { links.push_back(path); };
    // Armed after the setup, so that the first matching operation is the link's own and not the
    // writing of the old file.
    m.machine().faults().FailNth(c.kind, 1, OsError::DiskFull);
    shortcuts.CreateShortcuts();
    m.machine().faults().Clear();
    EXPECT_EQ(m.files().FileExists(link), c.link_left) << c.name;
    if (c.link_left) {
      EXPECT_EQ(m.files().ReadWholeFile(link), "old link") << c.name;
    }
    EXPECT_EQ(links, c.links) << c.name;
    // A folder made for the link is reported even though the save then failed; one that existed
    // before is not.
    EXPECT_EQ(folders, c.existed ? Keys{} : Keys{kPrograms + "Acme"}) << c.name;
  }
}

}  // namespace
}  // namespace trevosa::install::test
