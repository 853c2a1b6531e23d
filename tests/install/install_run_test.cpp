#include <gtest/gtest.h>

#include "install_fixture.h"
#include "platform/sim/sim_machine.h"

namespace trevosa::install::test {
namespace {

using Keys = std::vector<String>;

// One file in the System directory, two in the installation directory, a directory line for
// its subdirectory Data; the directory typed without its trailing backslash.
TEST(InstallRun, LogOfAPlainInstall) {
  InstallFixture f;
  f.Config("Display Desktop Options=0\r\nLogo File=C:\\logo.gif");
  f.FileList("System,C:\\tool.dll\r\nInstallation Directory,C:\\tool.exe\r\nInstallation Directory,C:\\readme.txt\r\n"
             "Installation Directory,Data,C:\\\r\n");
  f.Payload("tool.dll", "dll");
  f.Payload("tool.exe", "exe");
  f.Payload("readme.txt", "text");
  f.Payload("logo.gif", "not a picture");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");

  EXPECT_EQ(f.Page(), ui::kFinishedPage);
  EXPECT_EQ(f.screen().Main_Dir->Text(), "C:\\Apps\\Tool\\");
  for (const char* file : {"tool.exe", "readme.txt", "setup.exe", "install.cfg", "finstall.cfg", "logo.gif"})
    EXPECT_TRUE(f.files().FileExists(String("C:\\Apps\\Tool\\") + file)) << file;
  EXPECT_EQ(f.files().ReadWholeFile("C:\\WINDOWS\\System\\tool.dll"), "dll");
  EXPECT_TRUE(f.files().DirectoryExists("C:\\Apps\\Tool\\Data"));
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\uninstaller.cfg"),
            "[Installed Files]\r\n"
            "C:\\Apps\\Tool\\uninstaller.cfg=\r\n"
            "C:\\WINDOWS\\System\\tool.dll=\r\n"
            "C:\\Apps\\Tool\\tool.exe=\r\n"
            "C:\\Apps\\Tool\\readme.txt=\r\n"
            "C:\\Apps\\Tool\\setup.exe=\r\n"
            "C:\\Apps\\Tool\\install.cfg=\r\n"
            "C:\\Apps\\Tool\\finstall.cfg=\r\n"
            "C:\\Apps\\Tool\\logo.gif=\r\n"
            "\r\n"
            "[Files]\r\n"
            "C:\\WINDOWS\\System\\tool.dll=\r\n"
            "C:\\Apps\\Tool\\*.*=\r\n"
            "C:\\Apps\\Tool\\Data\\*.*=\r\n"
            "\r\n"
            "[Created Folders]\r\n"
            "C:\\Apps=\r\n"
            "C:\\Apps\\Tool=\r\n"
            "C:\\Apps\\Tool\\Data=\r\n"
            "\r\n"
            "[Folder]\r\n"
            "C:\\Apps\\Tool\\Data\\=\r\n"
            "\r\n"
            "[Name]\r\n"
            "Title=Acme Tool\r\n");
}

// The entry in the list of installed programs takes the configured version, publisher and
// icon, and the size of every file the install wrote (the pictures and its own copies too).
TEST(InstallRun, RegistersTheConfiguredFieldsAndTheInstalledSize) {
  InstallFixture f;
  f.Config("Display Desktop Options=0\r\nLogo File=C:\\logo.gif\r\nDisplay Version=1.4.2\r\n"
           "Publisher=Acme Ltd\r\nDisplay Icon=C:\\art\\tool.ico");
  f.FileList("Installation Directory,C:\\tool.exe\r\nInstallation Directory,C:\\tool.ico\r\n");
  f.Payload("tool.exe", String(5000, 'x'));
  f.Payload("tool.ico", "icon");
  f.Payload("logo.gif", "not a picture");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");

  uint64_t bytes = 0;
  for (const char* file : {"tool.exe", "tool.ico", "setup.exe", "install.cfg", "finstall.cfg", "logo.gif"})
    bytes += static_cast<uint64_t>(f.files().FindFiles(String("C:\\Apps\\Tool\\") + file).at(0).size);
  const String key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Tool";
  RegistryStore& reg = f.services().registry;
  auto text = [&](const char* name) {
    auto v = reg.QueryValue(RegRoot::LocalMachine, key, name);
    return v ? v->data : String("(none)");
  };
  EXPECT_EQ(text("DisplayVersion"), "1.4.2");
  EXPECT_EQ(text("Publisher"), "Acme Ltd");
  EXPECT_EQ(text("DisplayIcon"), "C:\\Apps\\Tool\\tool.ico");
  EXPECT_EQ(text("InstallLocation"), "C:\\Apps\\Tool\\");
  const String size = text("EstimatedSize");
  ASSERT_EQ(size.size(), 4u);
  uint32_t kilobytes = 0;
  for (size_t i = 0; i < 4; ++i) kilobytes |= static_cast<uint32_t>(static_cast<unsigned char>(size[i])) << (8 * i);
  EXPECT_EQ(kilobytes, (bytes + 1023) / 1024);
  EXPECT_GE(kilobytes, 5u);
}

// The install page: every step mark green, the phases named in turn, and a bar that advances
// once per file-list line against a maximum of twice the lines (so it stops short of its end).
TEST(InstallRun, ProgressOnTheInstallPage) {
  InstallFixture f;
  f.Config("Display Desktop Options=0", "[Autoexec.bat]\r\nSET A=1=\r\n");
  f.FileList("Installation Directory,C:\\a.txt\r\nInstallation Directory,C:\\b.txt\r\nInstallation Directory,Data,C:\\\r\n");
  f.Payload("a.txt", "a");
  f.Payload("b.txt", "b");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ui::TDisplayScreen& s = f.screen();
  for (ui::TImage* mark : {s.Image1, s.StepMark[0], s.StepMark[1]}) {
    EXPECT_TRUE(mark->Visible()) << mark->Name();
    EXPECT_EQ(mark->Picture().Bitmap(), s.GreenImage->Picture().Bitmap()) << mark->Name();
  }
  EXPECT_EQ(s.ProgressBar1->Max(), 2 * 3 + 1);
  EXPECT_EQ(s.ProgressBar1->Position(), 3 + 3);
  std::vector<String> phases;
  for (const String& c : f.view().captions)
    if (StartsWith(c, "Label2") || StartsWith(c, "Dest1")) phases.push_back(c);
  EXPECT_EQ(phases, (std::vector<String>{"Dest1: Installing : a.txt", "Dest1: Installing : b.txt",
                                         "Dest1: Creating Directories .. ", "Dest1: Installing : setup.exe",
                                         "Dest1: Installing : install.cfg", "Dest1: Installing : finstall.cfg",
                                         "Label2: Creating Folders", "Label2: Creating Registry Entries",
                                         "Label2: Creating Uninstaller", "Label2: Finished"}));
}

// Files in the four system directories are logged one by one, compared exactly with the
// Windows directory as the system gives it; any other directory as a whole. A directory line
// for a system directory creates and logs nothing.
TEST(InstallRun, SystemDirectoriesAreLoggedFileByFile) {
  InstallFixture f;
  f.Config("Display Desktop Options=0");
  f.FileList("Windows,C:\\w.dll\r\nSystem,C:\\s.dll\r\nSystem32,C:\\s32.dll\r\nFonts,C:\\f.ttf\r\n"
             "Root,windows,system,C:\\lower.dll\r\nWindows,Extra,C:\\x.dll\r\nSystem,C:\\\r\n"
             "Root,Tools,C:\\t1.exe\r\nRoot,Tools,C:\\t2.exe\r\n");
  for (const char* name : {"w.dll", "s.dll", "s32.dll", "f.ttf", "lower.dll", "x.dll", "t1.exe", "t2.exe"})
    f.Payload(name, name);
  f.Start();
  f.InstallTo("C:\\Apps\\Tool\\");
  const String log = "C:\\Apps\\Tool\\uninstaller.cfg";
  EXPECT_EQ(f.LogSection(log, kFilesSection),
            (Keys{"C:\\WINDOWS\\w.dll", "C:\\WINDOWS\\System\\s.dll", "C:\\WINDOWS\\System32\\s32.dll",
                  "C:\\WINDOWS\\Fonts\\f.ttf", "C:\\windows\\system\\*.*", "C:\\WINDOWS\\Extra\\*.*",
                  "C:\\Tools\\*.*", "C:\\Apps\\Tool\\*.*"}));
  EXPECT_EQ(f.LogSection(log, kFolderSection), Keys{});
  EXPECT_EQ(f.LogSection(log, kCreatedFoldersSection),
            (Keys{"C:\\WINDOWS\\Extra", "C:\\Tools", "C:\\Apps", "C:\\Apps\\Tool"}));
  EXPECT_EQ(f.files().ReadWholeFile("C:\\WINDOWS\\SYSTEM\\lower.dll"), "lower.dll");
}

// A destination listed twice: the first line's source is removed from WorkDir once copied, so
// a repeat of the same line copies nothing (and is no failure); a line with another source
// replaces the copy.
TEST(InstallRun, RepeatedDestinations) {
  InstallFixture f;
  f.Config("Display Desktop Options=0");
  f.FileList("Installation Directory,C:\\a.txt\r\nInstallation Directory,C:\\a.txt\r\n"
             "Installation Directory,C:\\b.txt\r\nInstallation Directory,C:\\v2\\b.txt\r\n");
  f.Payload("a.txt", "a");
  f.Payload("b.txt", "b one");
  f.Payload("v2\\b.txt", "b two");
  f.Start();
  const String work = f.state().WorkDir;
  f.InstallTo("C:\\Apps\\Tool");
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\a.txt"), "a");
  EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\b.txt"), "b two");
  EXPECT_FALSE(f.files().FileExists(work + "a.txt"));
  EXPECT_FALSE(f.files().FileExists(work + "b.txt"));
  EXPECT_TRUE(f.files().FileExists(work + "v2\\b.txt"));
  EXPECT_EQ(f.Page(), ui::kFinishedPage);
}

// A file that cannot be installed ends the run, and the run undoes everything it did: the
// files it copied go, the user's file it would have replaced is there as it was, no log and
// no registration stay. The box says so; the wizard stays on the install page.
// A line of finstall.cfg whose folder words climb out of the folder its first word names, that
// names no folder, or that Windows would read as another name, stops the install before
// anything is done: the journal could not record the file it replaced, and the removal could
// never put it back.
TEST(InstallRun, AFileListLineThatClimbsOutOfItsFolderStopsTheInstallBeforeAnything) {
  const std::pair<const char*, const char*> cases[] = {
      {"Installation Directory,..,Shared,C:\\x.txt", "C:\\Apps\\Tool\\..\\Shared\\x.txt"},
      {"Installation Directory,..\\..\\DATA,C:\\x.txt", "C:\\Apps\\Tool\\..\\..\\DATA\\x.txt"},
      {"Installation Directory,.,C:\\x.txt", "C:\\Apps\\Tool\\.\\x.txt"},
      {"Installation Directory,a/b,C:\\x.txt", "C:\\Apps\\Tool\\a/b\\x.txt"},
      {"Installation Directory,C:\\..", "C:\\Apps\\Tool\\.."},
      {"C:\\x.txt", "x.txt"},  // no folder word: no folder at all
  };
  for (const auto& [line, target] : cases) {
    InstallFixture f;
    f.files().CreateDirectory("C:\\DATA");
    f.files().WriteWholeFile("C:\\DATA\\x.txt", "the user's");
    f.Config("Display Desktop Options=0");
    f.FileList(String(line) + "\r\n");
    f.Payload("x.txt", "ours");
    f.Start();
    f.InstallTo("C:\\Apps\\Tool");
    EXPECT_EQ(f.Page(), ui::kInstallPage) << line;
    const auto& shown = f.machine().machine().dialogs().shown();
    ASSERT_EQ(shown.size(), 1u) << line;
    EXPECT_EQ(shown[0].text, "Setup cannot install \"Acme Tool\": the line \"" + String(line) +
                                 "\" of finstall.cfg would install a file as " + target +
                                 ", a path that climbs out of its folder or that Setup cannot record for the removal.")
        << line;
    EXPECT_FALSE(f.files().DirectoryExists("C:\\Apps")) << line;
    EXPECT_EQ(f.files().ReadWholeFile("C:\\DATA\\x.txt"), "the user's") << line;
  }
}

TEST(InstallRun, ACopyErrorUndoesTheWholeRun) {
  struct Case {
    const char* name;
    sim::FaultKind kind;
    int nth;
    OsError error;
    bool read_only_user_file;
    bool missing_source;
    const char* message;
  };
  const Case cases[] = {
      // Opens: f1's source; f2 at the destination, its source (compared), its source (copied).
      {"source unreadable", sim::FaultKind::Open, 4, OsError::AccessDenied, false, false,
       "Cannot open file C:\\WINDOWS\\Temp\\trevosa_090507\\f2.dat (access denied)"},
      {"disk full half-way", sim::FaultKind::Write, 3, OsError::DiskFull, false, false,
       "Unable to write to C:\\Apps\\Tool\\f1.dat (disk full)"},
      {"read-only file of the user", sim::FaultKind::Open, 0, OsError::None, true, false,
       "Cannot create file C:\\Apps\\Tool\\f2.dat (access denied)"},
      {"source missing", sim::FaultKind::Open, 0, OsError::None, false, true,
       "Cannot open file C:\\WINDOWS\\Temp\\trevosa_090507\\f2.dat (file not found)"},
  };
  for (const Case& c : cases) {
    InstallFixture f;
    f.Config("Display Desktop Options=0");
    f.FileList("Installation Directory,C:\\f1.dat\r\nInstallation Directory,C:\\f2.dat\r\n");
    f.Payload("f1.dat", String(10000, '1'));
    if (!c.missing_source) f.Payload("f2.dat", String(10000, '2'));
    f.Start();
    f.files().CreateDirectory("C:\\Apps");
    f.files().CreateDirectory("C:\\Apps\\Tool");
    f.files().WriteWholeFile("C:\\Apps\\Tool\\f2.dat", "the user's own");
    if (c.read_only_user_file) f.files().SetAttributes("C:\\Apps\\Tool\\f2.dat", faReadOnly);
    if (c.nth) f.machine().machine().faults().FailNth(c.kind, c.nth, c.error);
    f.machine().machine().dialogs().ClearShown();
    f.InstallTo("C:\\Apps\\Tool");
    f.machine().machine().faults().Clear();

    EXPECT_EQ(f.Page(), ui::kInstallPage) << c.name;
    const auto& shown = f.machine().machine().dialogs().shown();
    // The directory page asked first: the folder holds a file.
    ASSERT_EQ(shown.size(), 2u) << c.name;
    EXPECT_EQ(shown[1].text, String(c.message) + kUndoneText) << c.name;
    EXPECT_EQ(f.files().ReadWholeFile("C:\\Apps\\Tool\\f2.dat"), "the user's own") << c.name;
    std::vector<String> left;
    for (const FindData& e : f.files().FindFiles("C:\\Apps\\Tool\\*.*"))
      if (e.name != "." && e.name != "..") left.push_back(e.name);
    EXPECT_EQ(left, std::vector<String>{"f2.dat"}) << c.name;
    EXPECT_FALSE(f.machine().services().registry.KeyExists(
        RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Tool"))
        << c.name;
    EXPECT_TRUE(f.state().RunFailed) << c.name;
  }
}

// An error that ends the run is shown with its text and what the undoing did; the wizard stays
// on the install page and the machine is as it was. An empty folder of the file list and a
// shortcut are parts of the install as much as its files are: one that cannot be made ends
// the run, instead of a "finished" install without it.
TEST(InstallRun, ErrorThatEndsTheRunIsShownAndUndone) {
  const String programs = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\";
  struct Case {
    const char* name;
    const char* file_list;
    const char* sections;
    sim::FaultKind fault;
    int nth;  // 0: no fault
    bool users_file_named_like_the_program_folder;
    String message;
  };
  const Case cases[] = {
      {"registry key refused", "Installation Directory,C:\\a.txt\r\n",
       "[INI\\Registry]\r\nCount=1\r\nINIREG 0=HKEY_LOCAL_MACHINE\\Software\\Acme,Tool,Path,C:\\Tool\r\n",
       sim::FaultKind::RegistryWrite, 1, false, "Failed to create key Software\\Acme\\Tool"},
      {"empty folder refused", "Installation Directory,C:\\a.txt\r\nInstallation Directory,data,cache,\r\n", "",
       sim::FaultKind::CreateDirectory, 3, false, "Unable to create directory C:\\Apps\\Tool\\data\\cache\\ (access denied)"},
      {"shortcut's folder taken by a file", "Installation Directory,C:\\a.txt\r\n",
       "[Desktop]\r\nTool,<InstallDir>\\a.txt,X,,,,Acme,\r\n", sim::FaultKind::Open, 0, true,
       "Cannot create the shortcut " + programs + "Acme\\Tool.lnk"},
      // The uninstall log names it as a key, which ends at the first "=": the removal would take
      // HKEY_CURRENT_USER\Software\A for it.
      {"key the uninstall log cannot name", "Installation Directory,C:\\a.txt\r\n",
       "[INI\\Registry]\r\nCount=1\r\nINIREG 0=HKEY_CURRENT_USER\\Software\\A=B,Tool,Path,x\r\n", sim::FaultKind::Open, 0,
       false, "The uninstall log cannot name HKEY_CURRENT_USER\\Software\\A=B\\Tool: a name in it ends at its first \"=\""},
  };
  for (const Case& c : cases) {
    InstallFixture f;
    f.Config("Display Desktop Options=0", c.sections);
    f.FileList(c.file_list);
    f.Payload("a.txt", "a");
    f.Start();
    if (c.users_file_named_like_the_program_folder) f.files().WriteWholeFile(programs + "Acme", "the user's own");
    if (c.nth) f.machine().machine().faults().FailNth(c.fault, c.nth, OsError::AccessDenied);
    f.machine().machine().dialogs().ClearShown();
    f.InstallTo("C:\\Apps\\Tool");
    f.machine().machine().faults().Clear();
    EXPECT_EQ(f.Page(), ui::kInstallPage) << c.name;
    const auto& shown = f.machine().machine().dialogs().shown();
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0].text, c.message + kUndoneText) << c.name;
    EXPECT_EQ(shown[0].caption, "Trevosa") << c.name;
    EXPECT_FALSE(f.files().DirectoryExists("C:\\Apps")) << c.name;
    EXPECT_FALSE(f.machine().services().registry.KeyExists(RegRoot::LocalMachine, "Software\\Acme")) << c.name;
    EXPECT_FALSE(f.machine().services().registry.KeyExists(
        RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Tool"))
        << c.name;
    if (c.users_file_named_like_the_program_folder) {
      EXPECT_EQ(f.files().ReadWholeFile(programs + "Acme"), "the user's own") << c.name;
    }
  }
}

}  // namespace
}  // namespace trevosa::install::test
