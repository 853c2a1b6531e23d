// The uninstaller end to end on a simulated machine: preparation, "&Start", the window's
// clean-up and the batch that runs after the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/sim/scripted_dialogs.h"
#include "support/temp_machine.h"
#include "transaction/transaction.h"
#include "ui/display_screen.h"
#include "ui/headless/script_driver.h"
#include "ui/label.h"
#include "uninstall/registry_removal.h"
#include "uninstall/screen_cleanup.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::uninstall {
namespace {

const String kDir = "C:\\Program Files\\Acme\\Tool\\";
const String kDesktop = "C:\\Documents and Settings\\User\\Desktop\\";
const String kPrograms = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\";
const String kKey = "Software\\Microsoft\\Windows\\currentversion\\uninstall\\Acme Tool";
const String kRunLog = "C:\\run.log";

// Log lines: each entry a key with an empty value, sections in the given order.
String Log(const std::vector<std::pair<String, std::vector<String>>>& sections, const String& title = "Acme Tool") {
  String text;
  for (const auto& [section, keys] : sections) {
    text += "[" + section + "]\r\n";
    for (const String& k : keys) text += k + "=\r\n";
    text += "\r\n";
  }
  if (!title.empty()) text += "[Name]\r\nTitle=" + title + "\r\n";
  return text;
}

// A view that records the status line each time the run lets window messages through.
class StatusRecorder : public ui::ControlView {
 public:
  explicit StatusRecorder(ui::TDisplayScreen& screen) : screen_(screen) { screen_.SetView(this); }
  ~StatusRecorder() override {
    if (screen_.View() == this) screen_.SetView(nullptr);
  }
  void ProcessMessages() override {
    ui::TControl* status = screen_.Find("StatusLine");
    if (status && !status->Caption().empty() && (shown.empty() || shown.back() != status->Caption()))
      shown.push_back(status->Caption());
    // A click the user has made: Windows hands it on at the first chance the program lets
    // messages through, to the button if it is showing and enabled by then.
    if (!click_remove_when.empty() && screen_.Remove->Caption() == click_remove_when &&
        screen_.Remove->Showing() && screen_.Remove->Enabled()) {
      click_remove_when.clear();
      screen_.Remove->Click();
    }
  }
  void Repaint(ui::TForm&) override {}
  std::vector<String> shown;
  String click_remove_when;  // the caption at which the user's click comes, once

 private:
  ui::TDisplayScreen& screen_;
};

class Uninstaller : public ::testing::Test {
 protected:
  void SetUp() override {
    files().CreateDirectory("C:\\Program Files\\Acme");
    files().CreateDirectory(ExcludeTrailingBackslash(kDir));
    Put(kDir + "setup.exe");
    Put(kDir + "install.cfg");
    services().registry.CreateKey(RegRoot::LocalMachine, kKey);
    services().registry.SetValue(RegRoot::LocalMachine, kKey, "UninstallString",
                                 {REG_TYPE_SZ, "\"" + kDir + "setup.exe\" Acme Tool"});
  }
  Services& services() { return m_.services(); }
  FileSystem& files() { return m_.files(); }
  sim::ScriptedDialogs& dialogs() { return m_.machine().dialogs(); }
  void Put(const String& path, const String& bytes = "x") { files().WriteWholeFile(path, bytes); }
  void WriteLog(const String& text, const String& dir = kDir) { Put(dir + "uninstaller.cfg", text); }

  // The installed copy started from dir; its program file is in use while it runs.
  void Start(std::vector<String> args = {}, const String& dir = kDir) {
    files().SetCurrentDirectory(ExcludeTrailingBackslash(dir));
    if (files().FileExists(dir + "setup.exe")) m_.machine().SetInUse(dir + "setup.exe", true);
    program_ = dir + "setup.exe";
    CloseWindow();
    run_ = std::make_unique<UninstallRun>(args);
    cleanup_ = std::make_unique<ScreenCleanup>(run_.get());
    screen_ = std::make_unique<ui::TDisplayScreen>(services(), ui::StartInfo{args, true, ExcludeTrailingBackslash(dir)});
    view_ = std::make_unique<StatusRecorder>(*screen_);
    view_->click_remove_when = click_remove_early_;
    driver_ = std::make_unique<ui::headless::ScriptDriver>(*screen_, &dialogs());
    screen_->SetUninstallPreparer(run_.get());
    screen_->SetWindowCleanup(cleanup_.get());
    screen_->SetClientSize(1024, 768);
    screen_->RunState().Log.Open(files(), services().clock, kRunLog);
    screen_->FormShow();
  }
  // The run log's lines without their times.
  std::vector<String> RunLogLines() {
    screen_->RunState().Log.Close();
    std::vector<String> lines;
    for (String& line : SplitNonEmpty(files().ReadWholeFile(kRunLog), "\r\n")) lines.push_back(line.substr(9));
    return lines;
  }
  bool RunLogHas(const String& line) {
    const auto lines = RunLogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // For n = 1 to last, of opens and then of reads: the installed machine afresh (after a
  // removal that took it), then run(kind, n), which makes the nth call of that kind fail.
  void EachOfTheFirstOpensAndReads(int last, const std::function<void(sim::FaultKind, int)>& run) {
    for (const sim::FaultKind kind : {sim::FaultKind::Open, sim::FaultKind::Read}) {
      for (int n = 1; n <= last; ++n) {
        SCOPED_TRACE((kind == sim::FaultKind::Open ? "open #" : "read #") + std::to_string(n));
        SetUp();
        run(kind, n);
      }
    }
  }
  void CloseWindow() {
    driver_.reset();
    view_.reset();
    screen_.reset();
  }
  void PressStart() { driver_->Click("Remove"); }
  // The window goes, the program ends, and what it left to run runs.
  void End() {
    screen_->FormDestroy();
    m_.machine().SetInUse(program_, false);
    m_.machine().RunPendingAfterExit();
  }
  std::vector<String> Asked() {
    std::vector<String> texts;
    for (const auto& shown : dialogs().shown()) texts.push_back(shown.text);
    return texts;
  }
  bool Logged(const String& prefix) {
    auto events = m_.machine().Events();
    return std::any_of(events.begin(), events.end(), [&](const String& e) { return StartsWith(e, prefix); });
  }
  ui::TDisplayScreen& screen() { return *screen_; }

  test::TempMachine m_;
  String click_remove_early_;  // the next Start's user clicks Start as soon as it shows: "&Start"
  String program_;
  std::unique_ptr<UninstallRun> run_;
  std::unique_ptr<ScreenCleanup> cleanup_;
  std::unique_ptr<ui::TDisplayScreen> screen_;
  std::unique_ptr<StatusRecorder> view_;
  std::unique_ptr<ui::headless::ScriptDriver> driver_;
};

// What the application wrote later into a created folder is not the install's: it stays, and
// with it the folders that hold it; the run log says why.
TEST_F(Uninstaller, RemovesACreatedInstallationButKeepsWhatTheApplicationWroteThere) {
  files().CreateDirectory(ExcludeTrailingBackslash(kDir + "Data"));
  files().CreateDirectory(ExcludeTrailingBackslash(kPrograms + "Acme"));
  files().CreateDirectory(ExcludeTrailingBackslash(kPrograms + "Acme\\Tool"));
  Put(kDir + "tool.exe");
  Put(kDir + "Data\\table.dat");
  Put(kDir + "Data\\saved-later.dat");  // written by the application after the install
  Put(kPrograms + "Acme\\Tool\\Tool.lnk");
  Put("C:\\WINDOWS\\System\\tool.dll");
  services().registry.CreateKey(RegRoot::CurrentUser, "Software\\Acme\\Tool\\Options");
  WriteLog(Log({{"Files", {"C:\\WINDOWS\\System\\tool.dll", kDir + "*.*", kDir + "Data\\*.*",
                           kPrograms + "Acme\\Tool\\Tool.lnk"}},
                {"Folder", {kDir + "Data", kPrograms + "Acme\\Tool", kPrograms + "Acme"}},
                {"Registry", {"HKEY_CURRENT_USER\\Software\\Acme\\Tool"}},
                {"Installed Files", {"C:\\WINDOWS\\System\\tool.dll", kDir + "setup.exe", kDir + "install.cfg",
                                     kDir + "tool.exe", kDir + "Data\\table.dat", kPrograms + "Acme\\Tool\\Tool.lnk"}},
                {"Created Folders", {kDir, kDir + "Data", kPrograms + "Acme", kPrograms + "Acme\\Tool"}},
                {"Created Keys", {"HKEY_CURRENT_USER\\Software\\Acme\\Tool"}}}));
  Start({"Acme", "Tool"});
  EXPECT_EQ(run_->UninstallTitle(), "Acme Tool");
  EXPECT_EQ(run_->UninstallDir(), kDir);
  EXPECT_TRUE(screen().Remove->Visible());
  dialogs().QueueAnswer(MsgResult::Yes);
  PressStart();

  EXPECT_EQ(Asked(), std::vector<String>{"File Possible used by Windows.\rC:\\WINDOWS\\System\\tool.dll\rDelete Anyway?"});
  EXPECT_FALSE(files().FileExists("C:\\WINDOWS\\System\\tool.dll"));
  EXPECT_FALSE(files().DirectoryExists(ExcludeTrailingBackslash(kPrograms + "Acme")));
  EXPECT_FALSE(files().FileExists(kDir + "Data\\table.dat"));
  EXPECT_EQ(files().ReadWholeFile(kDir + "Data\\saved-later.dat"), "x");
  EXPECT_TRUE(files().FileExists(kDir + "setup.exe"));  // running: left to the batch
  EXPECT_FALSE(files().FileExists(kDir + "uninstaller.cfg"));
  EXPECT_FALSE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
  EXPECT_FALSE(services().registry.KeyExists(RegRoot::CurrentUser, "Software\\Acme\\Tool"));
  EXPECT_TRUE(services().registry.KeyExists(RegRoot::CurrentUser, "Software\\Acme"));
  // The page at the end: fourth phase bold, bar full, the button says Close, the window closed.
  EXPECT_EQ(screen().Start4->Font().Style(), ui::fsBold);
  for (ui::TLabel* l : {screen().Start1, screen().Start2, screen().Start3}) EXPECT_EQ(l->Font().Style(), 0);
  EXPECT_EQ(screen().ProgressBar2->Max(), 8);
  EXPECT_EQ(screen().ProgressBar2->Position(), 8);
  EXPECT_EQ(screen().Remove->Caption(), "Close");
  EXPECT_EQ(screen().TextInfo2->Caption(), "All Files,Folders and Icons Removed");
  EXPECT_TRUE(screen().Closed());

  for (const char* line : {"Removed file C:\\Program Files\\Acme\\Tool\\Data\\table.dat",
                           "Removed folder C:\\Documents and Settings\\User\\Start Menu\\Programs\\Acme",
                           "Kept file C:\\Program Files\\Acme\\Tool\\Data\\saved-later.dat: not installed by this setup",
                           "Kept folder C:\\Program Files\\Acme\\Tool\\Data: it still holds saved-later.dat",
                           "Removed registry key HKEY_CURRENT_USER\\Software\\Acme\\Tool"})
    EXPECT_TRUE(RunLogHas(line)) << line;

  End();
  EXPECT_TRUE(Logged("open C:\\WINDOWS\\Temp\\trevosa.bat show=0"));
  EXPECT_FALSE(files().FileExists(kDir + "setup.exe"));
  EXPECT_TRUE(files().DirectoryExists(ExcludeTrailingBackslash(kDir + "Data")));
  EXPECT_TRUE(files().DirectoryExists("C:\\Program Files\\Acme"));
  EXPECT_FALSE(files().FileExists("C:\\WINDOWS\\Temp\\trevosa.bat"));
}

// The Start button shows while the removal still reads what to remove: a click the user makes
// at once comes through only once it knows, and then removes the application.
TEST_F(Uninstaller, AClickOnStartAsThePageAppearsRemovesWhatTheLogNames) {
  Put(kDir + "tool.exe");
  WriteLog(Log({{"Files", {kDir + "*.*"}},
                {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", kDir + "tool.exe"}},
                {"Created Folders", {kDir}}}));
  click_remove_early_ = "&Start";
  Start({"Acme", "Tool"});
  EXPECT_EQ(run_->UninstallTitle(), "Acme Tool");
  EXPECT_EQ(run_->UninstallDir(), kDir);
  EXPECT_EQ(view_->click_remove_when, "&Start");  // not come through while it read
  EXPECT_TRUE(files().FileExists(kDir + "tool.exe"));
  PressStart();
  EXPECT_FALSE(files().FileExists(kDir + "tool.exe"));
  EXPECT_FALSE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
  EXPECT_FALSE(screen().RunState().RunFailed);
  EXPECT_TRUE(RunLogHas("Uninstalling \"Acme Tool\" from " + kDir));
}

// The removal lets messages through while its button is still usable: a double click on Start,
// or a click on "Close" while the last folders go, starts no second removal inside the first.
TEST_F(Uninstaller, ASecondClickWhileTheRemovalRunsRemovesOnce) {
  for (const String second_click : {"&Start", "Close"}) {
    SCOPED_TRACE(second_click);
    if (second_click == "Close") SetUp();  // the first removal took everything
    Put(kDir + "tool.exe");
    WriteLog(Log({{"Files", {kDir + "*.*"}},
                  {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", kDir + "tool.exe"}},
                  {"Created Folders", {kDir}}}));
    Start({"Acme", "Tool"});
    view_->click_remove_when = second_click;
    PressStart();
    EXPECT_TRUE(view_->click_remove_when.empty());  // it came through
    EXPECT_FALSE(files().FileExists(kDir + "tool.exe"));
    EXPECT_FALSE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
    EXPECT_FALSE(screen().RunState().RunFailed);
    const auto lines = RunLogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Uninstalling \"Acme Tool\" from " + kDir), 1);
    EXPECT_EQ(screen().TextInfo2->Caption(), "All Files,Folders and Icons Removed");
    EXPECT_TRUE(screen().Closed());
    End();
    EXPECT_FALSE(files().DirectoryExists(ExcludeTrailingBackslash(kDir)));
  }
}

// Installed into folders that were there before: every file of the user's stays, byte for
// byte; what the install created goes.
// A file in use (a running program, a loaded library) is left to Windows, which deletes it at
// its next start; the removal is complete otherwise and ends with 3010.
TEST_F(Uninstaller, AFileInUseGoesAtTheNextStart) {
  Put(kDir + "tool.exe");
  Put(kDir + "busy.dll");
  WriteLog(Log({{"Files", {kDir + "*.*"}},
                {"Installed Files", {kDir + "setup.exe", kDir + "tool.exe", kDir + "busy.dll"}},
                {"Created Folders", {kDir}}}));
  m_.machine().SetInUse(kDir + "busy.dll", true);
  Start({"Acme", "Tool"});
  PressStart();
  EXPECT_FALSE(files().FileExists(kDir + "tool.exe"));
  EXPECT_TRUE(files().FileExists(kDir + "busy.dll"));
  EXPECT_FALSE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
  const auto pending = services().registry.QueryValue(
      RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", "PendingFileRenameOperations");
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->data, "\\??\\" + kDir + "busy.dll" + String(3, '\0'));
  EXPECT_TRUE(screen().RunState().RestartNeeded);
  EXPECT_EQ(ExitCodeOf(screen().RunState()), kExitRestartNeeded);
  EXPECT_TRUE(RunLogHas("Kept file " + kDir + "busy.dll: in use; Windows deletes it when it next starts"));
}

TEST_F(Uninstaller, KeepsTheUsersFilesInFoldersTheInstallOnlyUsed) {
  const std::pair<String, String> user_files[] = {
      {kDesktop + "letter.doc", "Dear ..."},
      {kDesktop + "budget.xls", String("\x00\x01\xFF binary", 10)},
      {kDesktop + "Photos\\beach.jpg", "JFIF"},
      {"C:\\Program Files\\notes.txt", "mine"},
  };
  files().CreateDirectory(ExcludeTrailingBackslash(kDesktop + "Photos"));
  for (const auto& [path, bytes] : user_files) Put(path, bytes);
  files().CreateDirectory(ExcludeTrailingBackslash(kDesktop + "Acme"));
  Put(kDesktop + "Acme\\later.txt");
  for (const char* name : {"setup.exe", "install.cfg", "tool.exe"}) Put(kDesktop + name);
  services().registry.SetValue(RegRoot::LocalMachine, kKey, "UninstallString",
                               {REG_TYPE_SZ, "\"" + kDesktop + "setup.exe\" Acme Tool"});
  WriteLog(Log({{"Files", {kDesktop + "*.*", kDesktop + "Acme\\*.*", "C:\\Program Files\\*.*"}},
                {"Folder", {kDesktop + "Acme"}},
                {"Installed Files", {kDesktop + "setup.exe", kDesktop + "install.cfg", kDesktop + "tool.exe"}},
                {"Created Folders", {kDesktop + "Acme"}}}),
           kDesktop);
  Start({}, kDesktop);
  PressStart();
  End();
  for (const auto& [path, bytes] : user_files) {
    ASSERT_TRUE(files().FileExists(path)) << path;
    EXPECT_EQ(files().ReadWholeFile(path), bytes) << path;
  }
  for (const char* name : {"setup.exe", "install.cfg", "tool.exe", "uninstaller.cfg"})
    EXPECT_FALSE(files().FileExists(kDesktop + name)) << name;
  // A file written into the created folder later stays, and the folder with it.
  EXPECT_TRUE(files().FileExists(kDesktop + "Acme\\later.txt"));
  EXPECT_TRUE(files().DirectoryExists(ExcludeTrailingBackslash(kDesktop)));
}

// Folders the install created around the ones it used are named by no [Files] or [Folder] key;
// they go once empty, and one that holds something stays with it.
TEST_F(Uninstaller, CreatedParentsGoOnceEmpty) {
  files().CreateDirectory("C:\\Acme Data");
  files().CreateDirectory("C:\\Acme Data\\Deep");
  files().CreateDirectory("C:\\Acme Data\\Deep\\Er");
  Put("C:\\Acme Data\\Deep\\Er\\f.dat");
  files().CreateDirectory("C:\\Acme Kept");
  files().CreateDirectory("C:\\Acme Kept\\Sub");
  Put("C:\\Acme Kept\\mine.txt", "the user's");
  WriteLog(Log({{"Files", {kDir + "*.*", "C:\\Acme Data\\Deep\\Er\\*.*"}},
                {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", "C:\\Acme Data\\Deep\\Er\\f.dat"}},
                {"Created Folders", {"C:\\Acme Data", "C:\\Acme Data\\Deep", "C:\\Acme Data\\Deep\\Er",
                                     "C:\\Acme Kept", "C:\\Acme Kept\\Sub"}}}));
  Start();
  PressStart();
  End();
  EXPECT_FALSE(files().DirectoryExists("C:\\Acme Data"));
  EXPECT_FALSE(files().DirectoryExists("C:\\Acme Kept\\Sub"));
  EXPECT_EQ(files().ReadWholeFile("C:\\Acme Kept\\mine.txt"), "the user's");
}

// The installed directory goes by the batch once the program has ended, and with it the
// directories above it that the install created, each only when empty.
TEST_F(Uninstaller, TheBatchRemovesTheDirectoryAndItsCreatedParentsOnceEmpty) {
  for (bool user_file_above : {false, true}) {
    const String dir = "C:\\Apps\\Acme\\Tool\\";
    files().CreateDirectory("C:\\Apps");
    files().CreateDirectory("C:\\Apps\\Acme");
    files().CreateDirectory("C:\\Apps\\Acme\\Tool");
    if (user_file_above) Put("C:\\Apps\\mine.txt", "the user's");
    for (const char* name : {"setup.exe", "install.cfg", "tool.exe"}) Put(dir + name);
    services().registry.SetValue(RegRoot::LocalMachine, kKey, "UninstallString",
                                 {REG_TYPE_SZ, "\"" + dir + "setup.exe\" Acme Tool"});
    WriteLog(Log({{"Files", {dir + "*.*"}},
                  {"Installed Files", {dir + "setup.exe", dir + "install.cfg", dir + "tool.exe"}},
                  {"Created Folders", {"C:\\Apps", "C:\\Apps\\Acme", dir}}}),
             dir);
    Start({}, dir);
    PressStart();
    EXPECT_TRUE(RunLogHas("Kept folder C:\\Apps\\Acme\\Tool: it holds the running setup program; "
                          "C:\\WINDOWS\\Temp\\trevosa.bat removes both once the program has ended, if nothing "
                          "else is left"));
    End();
    EXPECT_FALSE(files().DirectoryExists("C:\\Apps\\Acme")) << user_file_above;
    EXPECT_EQ(files().DirectoryExists("C:\\Apps"), user_file_above);
    if (user_file_above) {
      EXPECT_EQ(files().ReadWholeFile("C:\\Apps\\mine.txt"), "the user's");
    }
  }
}

// An installed file that cannot be deleted (in use, and Windows will not delete it at its next
// start for this user) fails the removal but leaves it to be started again: the registration,
// the log and the program stay, no batch runs. The second removal finishes the job.
TEST_F(Uninstaller, AFileInUseLeavesTheRemovalToBeStartedAgain) {
  Put(kDir + "tool.exe");
  Put(kDir + "tool.dll");
  WriteLog(Log({{"Files", {kDir + "*.*"}},
                {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", kDir + "tool.exe", kDir + "tool.dll"}},
                {"Created Folders", {kDir}}}));
  m_.machine().SetInUse(kDir + "tool.dll", true);
  m_.machine().faults().FailFrom(sim::FaultKind::Move, 1, OsError::AccessDenied);
  Start({"Acme", "Tool"});
  PressStart();
  m_.machine().faults().Clear();
  EXPECT_TRUE(screen().RunState().RunFailed);
  EXPECT_FALSE(files().FileExists(kDir + "tool.exe"));
  EXPECT_TRUE(RunLogHas("Kept file C:\\Program Files\\Acme\\Tool\\tool.dll: in use by another program"));
  EXPECT_TRUE(RunLogHas("Kept the Add/Remove entry, C:\\Program Files\\Acme\\Tool\\uninstaller.cfg and setup.exe: 1 "
                        "installed files could not be removed; start the removal again to finish it"));
  End();
  EXPECT_FALSE(Logged("open C:\\WINDOWS\\Temp\\trevosa.bat"));
  EXPECT_FALSE(files().FileExists("C:\\WINDOWS\\Temp\\trevosa.bat"));
  EXPECT_TRUE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
  for (const char* name : {"setup.exe", "uninstaller.cfg", "tool.dll"}) EXPECT_TRUE(files().FileExists(kDir + name)) << name;

  m_.machine().SetInUse(kDir + "tool.dll", false);
  Start({"Acme", "Tool"});
  PressStart();
  EXPECT_FALSE(screen().RunState().RunFailed);
  End();
  EXPECT_FALSE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
  EXPECT_FALSE(files().DirectoryExists(ExcludeTrailingBackslash(kDir)));
}

// A log without the install's record of what it wrote: only exact file keys are deleted, masks
// delete nothing, no directory is removed or swept.
TEST_F(Uninstaller, ALogWithoutOwnershipDeletesOnlyNamedFiles) {
  Put(kDir + "tool.exe");
  Put(kDir + "user.txt");
  files().CreateDirectory(ExcludeTrailingBackslash(kDir + "Empty"));
  WriteLog(Log({{"Files", {kDir + "*.*", kDir + "tool.exe"}}, {"Folder", {kDir + "Empty"}}}));
  Start();
  PressStart();
  EXPECT_FALSE(files().FileExists(kDir + "tool.exe"));
  EXPECT_TRUE(files().FileExists(kDir + "user.txt"));
  EXPECT_TRUE(files().FileExists(kDir + "install.cfg"));
  EXPECT_TRUE(files().DirectoryExists(ExcludeTrailingBackslash(kDir + "Empty")));
}

// Entries without a drive ("\\Program Files\\...", "Tool\\x") name nothing: read against some
// current drive or directory they could name what the log never did. The files they stand for
// stay, so the registration stays with them and the removal fails, saying why.
TEST_F(Uninstaller, EntriesWithoutADriveNameNothing) {
  files().CreateDirectory(ExcludeTrailingBackslash(kDir + "Sub"));
  Put(kDir + "Sub\\user.txt", "mine");
  Put(kDir + "tool.exe");
  WriteLog(Log({{"Files", {kDir + "*.*", "\\Program Files\\Acme\\Tool\\Sub\\user.txt", "tool.exe"}},
                {"Installed Files", {kDir + "setup.exe", "\\Program Files\\Acme\\Tool\\Sub\\user.txt", "tool.exe"}},
                {"Created Folders", {"\\Program Files\\Acme\\Tool\\Sub", "Sub"}}}));
  Start();
  PressStart();
  EXPECT_EQ(files().ReadWholeFile(kDir + "Sub\\user.txt"), "mine");
  EXPECT_TRUE(files().FileExists(kDir + "tool.exe"));
  EXPECT_TRUE(screen().RunState().RunFailed);
  EXPECT_TRUE(RunLogHas("Kept the Add/Remove entry, C:\\Program Files\\Acme\\Tool\\uninstaller.cfg and setup.exe: the "
                        "uninstall log names 2 files by paths that are not full paths "
                        "(\\Program Files\\Acme\\Tool\\Sub\\user.txt), which the removal does not take; they were left "
                        "in place"));
  End();
  EXPECT_TRUE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
  EXPECT_TRUE(files().FileExists(kDir + "uninstaller.cfg"));
}

// A network or forward-slash path in the log (an installation of an older setup) is never
// taken, and the installation stays registered.
TEST_F(Uninstaller, AnInstallationAtAPathItDoesNotOwnStaysRegistered) {
  for (const String& path : {String("\\\\server\\share\\App\\tool.exe"), String("C:/Apps/Fwd\\tool.exe")}) {
    WriteLog(Log({{"Files", {path}}, {"Installed Files", {kDir + "setup.exe", path}}, {"Created Folders", {kDir}}}));
    Start({"Acme", "Tool"});
    PressStart();
    EXPECT_TRUE(screen().RunState().RunFailed) << path;
    EXPECT_TRUE(RunLogHas("Kept the Add/Remove entry, C:\\Program Files\\Acme\\Tool\\uninstaller.cfg and setup.exe: "
                          "the uninstall log names 1 files by paths that are not full paths (" + path +
                          "), which the removal does not take; they were left in place"))
        << path;
    End();
    EXPECT_TRUE(services().registry.KeyExists(RegRoot::LocalMachine, kKey)) << path;
  }
}

// Protected entries (inside the Windows directory tree) are asked about until "All".
TEST_F(Uninstaller, ProtectedEntriesAreAskedAboutUntilAll) {
  const String w = "C:\\WINDOWS\\";
  const std::vector<String> logged = {w + "System\\a.dll", kDir + "tool.exe", w + "Start Menu\\Tool.lnk",
                                      w + "app.ini", w + "System32\\b.dll"};
  struct Case {
    std::vector<MsgResult> answers;
    size_t asked;
    std::vector<bool> deleted;  // per logged file
  } cases[] = {
      {{MsgResult::No, MsgResult::Yes, MsgResult::Cancel}, 3, {false, true, true, true, false}},
      {{MsgResult::All}, 1, {true, true, true, true, true}},
      {{MsgResult::Yes, MsgResult::All}, 2, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    m_.machine().SetInUse(kDir + "setup.exe", false);
    SetUp();
    files().CreateDirectory("C:\\WINDOWS\\Start Menu");
    for (const String& f : logged) Put(f);
    WriteLog(Log({{"Files", logged}, {"Installed Files", logged}}));
    dialogs().ClearShown();
    for (MsgResult a : c.answers) dialogs().QueueAnswer(a);
    Start();
    PressStart();
    auto asked = Asked();
    EXPECT_EQ(asked.size(), c.asked);
    for (const String& text : asked) EXPECT_EQ(text.find(".lnk"), String::npos) << text;
    for (size_t i = 0; i < logged.size(); ++i) EXPECT_EQ(!files().FileExists(logged[i]), c.deleted[i]) << logged[i];
    CloseWindow();
  }
}

// However long the paths it names, the status line stays inside its label, left of the
// "&Start"/"Close" and "&Cancel" buttons: a path too long for it is shortened in its middle.
TEST_F(Uninstaller, StatusLineStaysInsideItsLabel) {
  const String deep = kDir + "Documentation for every user\\Guides\\";
  files().CreateDirectory(ExcludeTrailingBackslash(kDir + "Documentation for every user"));
  files().CreateDirectory(ExcludeTrailingBackslash(deep));
  Put(deep + "intro.txt");
  WriteLog(Log({{"Files", {deep + "intro.txt"}}, {"Installed Files", {deep + "intro.txt"}}, {"Created Folders", {deep}}}));
  Start();
  PressStart();
  auto* status = dynamic_cast<ui::TLabel*>(screen().Find("StatusLine"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Width(), 148);
  EXPECT_LE(status->Left() + status->Width(), screen().Remove->Left());
  ASSERT_FALSE(view_->shown.empty());
  EXPECT_EQ(view_->shown.back(), "Removing " + deep);  // the caption keeps the whole text
  for (const String& caption : view_->shown) {
    const String fitted = ui::CompactPath(status->Measurer(), status->Font(), caption, status->Width());
    EXPECT_LE(status->Measurer().TextWidth(status->Font(), fitted), status->Width()) << caption;
  }
  EXPECT_EQ(status->ShownCaption(status->Measurer()), "Removing C:\\P...\\Guides\\");
}

// The status line names each step; a protected file answered No is skipped, the installation
// directory's files go without a question.
TEST_F(Uninstaller, StatusLineNamesEachStep) {
  Put("C:\\WINDOWS\\SYSTEM\\tool.dll");
  WriteLog(Log({{"Files", {"C:\\WINDOWS\\SYSTEM\\tool.dll", kDir + "*.*"}},
                {"Folder", {kPrograms + "Acme"}},
                {"Installed Files", {"C:\\WINDOWS\\SYSTEM\\tool.dll", kDir + "install.cfg"}}}));
  dialogs().QueueAnswer(MsgResult::No);
  Start();
  PressStart();
  EXPECT_EQ(view_->shown, (std::vector<String>{"Skipping tool.dll", "Deleteing *.*", "Removing C:\\WINDOWS\\SYSTEM\\",
                                              "Removing " + kDir, "Removing " + kPrograms + "Acme"}));
  EXPECT_TRUE(files().FileExists("C:\\WINDOWS\\SYSTEM\\tool.dll"));
  EXPECT_FALSE(files().FileExists(kDir + "install.cfg"));
  EXPECT_EQ(Asked().size(), 1u);
}

// Program folders go child first; a parent logged before its child stays.
TEST_F(Uninstaller, NestedFoldersGoOnlyChildFirst) {
  for (const char* d : {"X", "X\\Y", "P", "P\\Q"}) files().CreateDirectory(ExcludeTrailingBackslash(kPrograms + d));
  WriteLog(Log({{"Files", {kDir + "*.*"}},
                {"Folder", {kPrograms + "X\\Y", kPrograms + "X", kPrograms + "P", kPrograms + "P\\Q"}},
                {"Installed Files", {kDir + "setup.exe"}},
                {"Created Folders", {kPrograms + "X", kPrograms + "X\\Y", kPrograms + "P", kPrograms + "P\\Q"}}}));
  Start();
  PressStart();
  EXPECT_FALSE(files().DirectoryExists(kPrograms + "X"));
  EXPECT_TRUE(files().DirectoryExists(kPrograms + "P"));
  EXPECT_FALSE(files().DirectoryExists(kPrograms + "P\\Q"));
}

TEST_F(Uninstaller, NoLogAndNoTitleLeavesOnlyCancel) {
  Start();
  EXPECT_EQ(screen().TextInfo1->Caption(), "No Uninstall Information Found!!");
  EXPECT_FALSE(screen().Remove->Visible());
  EXPECT_EQ(screen().Notebook1->PageIndex(), ui::kUninstallerPage);
  EXPECT_FALSE(run_->SelfDeleteBatch());
  driver_->Click("BitBtn1");
  End();
  EXPECT_FALSE(Logged("open"));
  EXPECT_TRUE(files().FileExists(kDir + "setup.exe"));
}

TEST_F(Uninstaller, ALogWithoutFilesStillDeletesTheRegistration) {
  WriteLog(Log({{"Folder", {kDir + "Data"}}}));
  Start();
  PressStart();
  EXPECT_EQ(screen().Find("StatusLine")->Caption(), "Unable to Find uninstall.cfg!!");
  EXPECT_FALSE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
  EXPECT_EQ(screen().Remove->Caption(), "Close");
}

// Leaving without "&Start" removes nothing, and the unused batch goes instead of running.
TEST_F(Uninstaller, CancelledUninstallStartsNoBatch) {
  WriteLog(Log({{"Files", {kDir + "*.*"}}, {"Installed Files", {kDir + "setup.exe"}}}));
  Start();
  ASSERT_TRUE(run_->SelfDeleteBatch());
  EXPECT_TRUE(files().FileExists(*run_->SelfDeleteBatch()));
  driver_->Click("BitBtn1");
  End();
  EXPECT_FALSE(Logged("open"));
  EXPECT_FALSE(files().FileExists(*run_->SelfDeleteBatch()));
  EXPECT_TRUE(files().FileExists(kDir + "setup.exe"));
  EXPECT_TRUE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
}

// The title comes from the log when there is one, otherwise from the command line; the
// directory from UninstallString, quoted or not.
TEST_F(Uninstaller, TitleAndDirectoryFromLogCommandLineAndRegistration) {
  EXPECT_EQ(UninstallStringDirectory("\"C:\\Program Files\\Acme\\setup.exe\" Acme Tool"), "C:\\Program Files\\Acme\\");
  EXPECT_EQ(UninstallStringDirectory("C:\\Program Files\\Acme\\setup.exe Acme Tool"), "C:\\Program Files\\Acme\\");
  EXPECT_EQ(UninstallStringDirectory("\"C:\\Odd\\setup.exe"), "C:\\Odd\\");
  EXPECT_EQ(UninstallStringDirectory(""), "");

  WriteLog(Log({{"Files", {kDir + "*.*"}}}, "Acme Tool"));
  Start({"Some", "Other"});
  EXPECT_EQ(run_->UninstallTitle(), "Acme Tool");
  EXPECT_EQ(run_->UninstallDir(), kDir);
  CloseWindow();

  // No log here: the command-line title finds the installed directory through the registry.
  files().CreateDirectory("C:\\Elsewhere");
  Start({"Acme", "Tool"}, "C:\\Elsewhere\\");
  EXPECT_EQ(run_->UninstallTitle(), "Acme Tool");
  EXPECT_EQ(run_->UninstallDir(), kDir);
}

TEST_F(Uninstaller, InstallModeCleanupRemovesTheWorkDirectoryOnly) {
  files().CreateDirectory("C:\\WINDOWS\\Temp\\trevosa_120000");
  Put("C:\\WINDOWS\\Temp\\trevosa_120000\\disk.$A$");
  ScreenCleanup cleanup;
  ui::TDisplayScreen screen(services(), ui::StartInfo{{}, false, "C:\\"});
  screen.RunState().WorkDir = "C:\\WINDOWS\\Temp\\trevosa_120000\\";
  cleanup.FormDestroy(screen);
  EXPECT_FALSE(files().DirectoryExists("C:\\WINDOWS\\Temp\\trevosa_120000"));
  screen.RunState().WorkDir = "C:\\";
  cleanup.FormDestroy(screen);
  EXPECT_TRUE(files().DirectoryExists("C:\\WINDOWS"));
}

}  // namespace
}  // namespace trevosa::uninstall

namespace trevosa::uninstall {
namespace {

// One open or read that fails once, from the first of the removal on: the removal either
// stops with nothing removed, or takes everything. A failed read of one section of the log
// passed for a log without [Files]: the removal then took the files of the install folder and
// the Add/Remove entry and deleted the log, and left the rest with nothing to remove it.
TEST_F(Uninstaller, OneFailedOpenOrReadOfTheLogRemovesAllOrNothing) {
  EachOfTheFirstOpensAndReads(4, [&](sim::FaultKind kind, int n) {
    files().CreateDirectory("C:\\Tool Data");
    Put(kDir + "tool.exe");
    Put("C:\\Tool Data\\tool.dat");
    WriteLog(Log({{"Files", {kDir + "*.*", "C:\\Tool Data\\tool.dat"}},
                  {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", kDir + "tool.exe",
                                       "C:\\Tool Data\\tool.dat"}},
                  {"Created Folders", {kDir, "C:\\Tool Data\\"}}}));
    Start({"Acme", "Tool"});
    m_.machine().faults().FailNth(kind, n, OsError::AccessDenied);
    PressStart();
    m_.machine().faults().Clear();
    End();
    const bool registered = services().registry.KeyExists(RegRoot::LocalMachine, kKey);
    for (const String& path : {kDir + "tool.exe", String("C:\\Tool Data\\tool.dat"), kDir + "uninstaller.cfg"})
      EXPECT_EQ(files().FileExists(path), registered) << path;
  });
}

// One open or read that fails once while the uninstaller starts up (a scanner holding the log
// a moment): the removal the user then starts either takes all the install made, the folder it
// created above its own included, or leaves all in place to be started again.
TEST_F(Uninstaller, OneFailedOpenOrReadAtStartUpRemovesAllOrNothing) {
  EachOfTheFirstOpensAndReads(6, [&](sim::FaultKind kind, int n) {
    WriteLog(Log({{"Files", {kDir + "*.*"}},
                  {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg"}},
                  {"Created Folders", {"C:\\Program Files\\Acme\\", kDir}}}));
    m_.machine().faults().FailNth(kind, n, OsError::AccessDenied);
    Start({"Acme", "Tool"});
    m_.machine().faults().Clear();
    if (screen().Remove->Visible()) PressStart();
    End();
    const bool registered = services().registry.KeyExists(RegRoot::LocalMachine, kKey);
    EXPECT_EQ(files().DirectoryExists("C:\\Program Files\\Acme"), registered);
    EXPECT_EQ(files().FileExists(kDir + "uninstaller.cfg"), registered);
  });
}

// A log that is there but cannot be read would pass for one without the install's record: the
// removal stops, removes nothing and leaves itself to be started again.
TEST_F(Uninstaller, AnUnreadableLogStopsTheRemovalBeforeAnything) {
  Put(kDir + "tool.exe");
  WriteLog(Log({{"Files", {kDir + "*.*"}},
                {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", kDir + "tool.exe"}},
                {"Created Folders", {kDir}}}));
  Start({"Acme", "Tool"});
  m_.machine().SetInUse(kDir + "uninstaller.cfg", true);
  PressStart();
  EXPECT_TRUE(screen().RunState().RunFailed);
  EXPECT_TRUE(RunLogHas("Stopped: Cannot open file C:\\Program Files\\Acme\\Tool\\uninstaller.cfg (in use by another "
                        "program); nothing was removed"));
  End();
  EXPECT_FALSE(Logged("open C:\\WINDOWS\\Temp\\trevosa.bat"));
  for (const char* name : {"setup.exe", "install.cfg", "tool.exe", "uninstaller.cfg"})
    EXPECT_TRUE(files().FileExists(kDir + name)) << name;
  EXPECT_TRUE(services().registry.KeyExists(RegRoot::LocalMachine, kKey));
}

// The removal empties the backup folder the install's journal names, and puts back files from
// it: a journal that is not this installation's (copied from another install, or changed)
// stops the removal before anything, like one that cannot be read. Its own journal does not.
struct JournalCase {
  const char* name;
  String install_dir, backup_dir;
  bool stops;
};

void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

class KeptJournal : public Uninstaller, public ::testing::WithParamInterface<JournalCase> {};

TEST_P(KeptJournal, OneOfAnotherInstallStopsTheRemovalBeforeAnything) {
  const JournalCase& c = GetParam();
  files().CreateDirectory("C:\\DATA");
  Put("C:\\DATA\\letter.doc", "a user's letter");
  Put(kDir + "tool.exe");
  WriteLog(Log({{"Files", {kDir + "*.*"}},
                {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", kDir + "tool.exe"}},
                {"Created Folders", {kDir}}}));
  Put(kDir + transaction::kKeptJournalName,
      transaction::FormatCommittedJournal({"Acme Tool", c.install_dir, c.backup_dir},
                                          {{transaction::Change::File, kDir + "tool.exe"}}));
  Start({"Acme", "Tool"});
  PressStart();
  End();
  EXPECT_EQ(screen().RunState().RunFailed, c.stops);
  EXPECT_EQ(RunLogHas("Stopped: " + kDir + "install-journal.txt is the journal of an install in " + c.install_dir +
                      " with its backups in " + c.backup_dir + ", not of this one; nothing was removed"),
            c.stops);
  EXPECT_EQ(files().FileExists(kDir + "tool.exe"), c.stops);
  EXPECT_EQ(files().ReadWholeFile("C:\\DATA\\letter.doc"), "a user's letter");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptJournal,
    ::testing::Values(JournalCase{"backups_elsewhere", kDir, "C:\\DATA\\", true},
                      JournalCase{"another_install", "C:\\Other\\", "C:\\Other\\install-backup\\", true},
                      JournalCase{"its_own_in_other_letters", "C:\\PROGRAM FILES\\acme\\tool\\",
                                  "C:\\PROGRAM FILES\\acme\\tool\\install-backup\\", false},
                      JournalCase{"its_own_in_its_short_form", "C:\\PROGRA~1\\ACME\\TOOL\\",
                                  "C:\\PROGRA~1\\ACME\\TOOL\\install-backup\\", false}),
    [](const auto& info) { return String(info.param.name); });

// Keys the install created go deepest first once empty; one that holds what someone else wrote
// stays with its parents, and the run log says why.
TEST_F(Uninstaller, CreatedKeysGoOnceEmpty) {
  RegistryStore& reg = services().registry;
  reg.CreateKey(RegRoot::CurrentUser, "Software\\Acme\\Tool\\Options");
  reg.CreateKey(RegRoot::LocalMachine, "Software\\Acme\\Shared");
  reg.SetValue(RegRoot::LocalMachine, "Software\\Acme\\Shared", "Other", {REG_TYPE_SZ, "another application's"});
  Put(kDir + "tool.exe");
  WriteLog(Log({{"Files", {kDir + "*.*"}},
                {"Registry", {"HKEY_CURRENT_USER\\Software\\Acme\\Tool\\Options"}},
                {"Installed Files", {kDir + "setup.exe", kDir + "install.cfg", kDir + "tool.exe"}},
                {"Created Keys", {"HKEY_CURRENT_USER\\Software\\Acme", "HKEY_CURRENT_USER\\Software\\Acme\\Tool",
                                  "HKEY_CURRENT_USER\\Software\\Acme\\Tool\\Options", "HKEY_LOCAL_MACHINE\\Software\\Acme",
                                  "HKEY_LOCAL_MACHINE\\Software\\Acme\\Shared", "HKEY_CURRENT_USER\\Software",
                                  "HKEY_CLASSES_ROOT\\Acme\\Tool"}}}));
  reg.CreateKey(RegRoot::CurrentUser, "Acme\\Tool");
  Start({"Acme", "Tool"});
  PressStart();
  EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Acme"));
  EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, "Software"));
  EXPECT_TRUE(reg.QueryValue(RegRoot::LocalMachine, "Software\\Acme\\Shared", "Other").has_value());
  EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, "Acme\\Tool"));
  for (const char* line : {"Removed registry key HKEY_CURRENT_USER\\Software\\Acme\\Tool",
                           "Removed registry key HKEY_CURRENT_USER\\Software\\Acme",
                           "Kept registry key HKEY_LOCAL_MACHINE\\Software\\Acme\\Shared: it holds keys or values the "
                           "install did not write",
                           "Kept registry key HKEY_LOCAL_MACHINE\\Software\\Acme: it holds keys or values the install "
                           "did not write",
                           "Kept registry key HKEY_CURRENT_USER\\Software: too near its root, or below a root the "
                           "install does not write",
                           "Kept registry key HKEY_CLASSES_ROOT\\Acme\\Tool: too near its root, or below a root the "
                           "install does not write"})
    EXPECT_TRUE(RunLogHas(line)) << line;
  End();
}

// A logged registry path erases its key; one naming a root, or a single key below it, erases
// nothing.
TEST(LoggedRegistryPath, ErasesOnlyKeysTwoLevelsBelowTheirRoot) {
  struct Case {
    String logged;
    RegRoot root;
    String gone;  // empty: nothing may go
  } cases[] = {
      {"HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool", RegRoot::LocalMachine, "Software\\Acme\\Tool"},
      {"HKEY_CURRENT_USER\\Software\\Acme", RegRoot::CurrentUser, "Software\\Acme"},
      {"Software\\Acme", RegRoot::CurrentUser, "Software\\Acme"},
      {"HKEY_LOCAL_MACHINE\\Software", RegRoot::LocalMachine, ""},
      {"HKEY_LOCAL_MACHINE\\Software\\\\", RegRoot::LocalMachine, ""},
      {"HKEY_CURRENT_USER\\\\Software", RegRoot::CurrentUser, ""},
      {"Software", RegRoot::CurrentUser, ""},
      {"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine, ""},
  };
  for (const Case& c : cases) {
    test::TempMachine m;
    RegistryStore& reg = m.services().registry;
    for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser}) reg.CreateKey(root, "Software\\Acme\\Tool\\Sub");
    EraseLoggedRegistryPath(m.services(), c.logged);
    for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser}) {
      EXPECT_TRUE(reg.KeyExists(root, "Software")) << c.logged;
      bool should_go = root == c.root && !c.gone.empty();
      EXPECT_EQ(reg.KeyExists(root, should_go ? c.gone : "Software\\Acme\\Tool\\Sub"), !should_go) << c.logged;
    }
  }
}

}  // namespace
}  // namespace trevosa::uninstall
