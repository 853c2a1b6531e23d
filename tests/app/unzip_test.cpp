/*
 * Exercises the window that expands a segment set into the run's WorkDir, on a simulated machine.
 * The rig writes the set, makes its directory current and builds the setup window; a test then
 * puts a TUNZIP on that window and either shows it modally with scripted answers or calls its
 * event handlers itself. Outcomes are read back from the run state, from the files below WorkDir
 * and from the boxes the simulated dialogs recorded.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/distribution.h"
#include "app/headless_front_end.h"
#include "app/unzip_form.h"
#include "platform/sim/scripted_dialogs.h"
#include "support/temp_machine.h"

namespace trevosa::app {
namespace {

using test::Distribution;
using test::TreeBelow;

// The setup window of an install run started in C:\DIST, and a headless front end that
// answers the expander's boxes from a script.
struct ExpanderRig {
  // Declared before screen, which is built on its services: members are destroyed in reverse
  // order, so the machine outlives the window.
  trevosa::test::TempMachine tm;
  std::unique_ptr<ui::TDisplayScreen> screen;
  std::ostringstream out;

  explicit ExpanderRig(const Distribution& d) {
    test::WriteDistribution(tm.files(), d);
    tm.files().SetCurrentDirectory(d.dir);
    screen = std::make_unique<ui::TDisplayScreen>(tm.services(), ui::StartInfo{{}, false, d.dir});
  }
  TRunState& state() { return screen->RunState(); }
  sim::ScriptedDialogs& dialogs() { return tm.machine().dialogs(); }
  std::vector<String> BoxTexts() {
    std::vector<String> texts;
    for (const auto& box : dialogs().shown()) texts.push_back(box.text);
    return texts;
  }
  // Shows the expander modally; the script answers its boxes.
  void Expand(TUNZIP& unzip, const String& script = "") {
    HeadlessFrontEnd front(dialogs(), script, out, {});
    front.ShowModal(unzip);
  }
};

TEST(Expander, ASetOverTwoSegmentsExpandsWithoutABox) {
  Distribution d = Distribution::Sample();
  // One cut makes two segments, disk.001 and disk.002; a stream of 1001 bytes would be cut at 500.
  d.cuts = {test::LogicalStream(d).size() / 2};
  ExpanderRig rig(d);
  ASSERT_TRUE(rig.tm.files().FileExists("C:\\DIST\\disk.002"));
  TUNZIP unzip(*rig.screen);
  rig.Expand(unzip);

  EXPECT_TRUE(unzip.Closed());
  EXPECT_FALSE(rig.state().ExpandFailed);
  EXPECT_TRUE(rig.BoxTexts().empty());
  EXPECT_EQ(TreeBelow(rig.tm.files(), rig.state().WorkDir),
            (std::vector<String>{"app\\", "app\\bin\\", "app\\bin\\tool.dat", "app\\readme.txt", "finstall.cfg",
                                 "install.cfg", "license.txt", "setup.exe"}));
  EXPECT_EQ(rig.tm.files().ReadWholeFile(rig.state().WorkDir + "app\\bin\\tool.dat"), test::ToolBytes());
  // The configuration is loaded from WorkDir: title and the resolved file list.
  EXPECT_EQ(rig.screen->TextInfo1->Caption(), "Acme App");
  ASSERT_EQ(rig.state().SourceFileList.Count(), 2);
  EXPECT_EQ(rig.state().SourceFileList.Get(1), rig.state().WorkDir + "app\\bin\\tool.dat");
  // The file list is still empty when segment 1 opens: the bar's maximum is 2 and it stays full.
  EXPECT_EQ(unzip.ProgressBar1->Max(), 2);
  EXPECT_EQ(unzip.ProgressBar1->Position(), 2);
  EXPECT_TRUE(rig.screen->Visible());
}

TEST(Expander, WindowDesign) {
  ExpanderRig rig(Distribution::Sample());
  TUNZIP unzip(*rig.screen);
  EXPECT_EQ(unzip.Caption(), "Trevosa - Setup");
  EXPECT_EQ(unzip.Width(), 339);
  EXPECT_EQ(unzip.Height(), 71);
  EXPECT_EQ(unzip.Label1->Caption(), "Trevosa is De-Compressing files needed to Setup the Wizard. Please Standby.");
  EXPECT_EQ(unzip.SegCompEZ1.SegBaseName(), "disk");
  EXPECT_FALSE(unzip.SegCompEZ1.SegPopUp);
  EXPECT_FALSE(unzip.Timer1->Enabled());
  // Showing the window arms the timer; the expansion is started by the timer's handler,
  // Timer1Timer.
  unzip.FormShow();
  EXPECT_TRUE(unzip.Timer1->Enabled());
}

TEST(Expander, InsertBoxesNameTheDiskAndStopAfterTwo) {
  ExpanderRig rig(Distribution::Sample());
  TUNZIP unzip(*rig.screen);
  rig.tm.files().WriteWholeFile("C:\\DIST\\disk.1000", "x");
  unzip.SegCompEZ1SegBefore(smExpand, "disk.1000", 1000);
  EXPECT_TRUE(rig.BoxTexts().empty());
  // disk.1000 was there, so nothing was asked. disk.007 is not, and the handler asks twice and
  // then returns with the segment still absent.
  unzip.SegCompEZ1SegBefore(smExpand, "disk.007", 7);
  EXPECT_EQ(rig.BoxTexts(), std::vector<String>(2, "Please Insert Disk #7 into Floppy Drive."));
}

TEST(Expander, ADiskPutInWhileTheBoxIsUpIsRead) {
  Distribution d = Distribution::Sample();
  d.cuts = {test::LogicalStream(d).size() / 2};
  ExpanderRig rig(d);
  FileSystem& files = rig.tm.files();
  const String second = files.ReadWholeFile("C:\\DIST\\disk.002");
  files.DeleteFile("C:\\DIST\\disk.002");
  // The user inserts the disk, then presses OK.
  rig.dialogs().OnUnanswered = [&](const sim::ScriptedDialogs::Shown&, MsgButtons) {
    files.WriteWholeFile("C:\\DIST\\disk.002", second);
  };
  TUNZIP unzip(*rig.screen);
  // The handlers are called by hand, show first and timer second. With no front end and no script,
  // the box falls to OnUnanswered.
  unzip.FormShow();
  unzip.Timer1Timer();
  EXPECT_FALSE(rig.state().ExpandFailed);
  // A single box: the segment is looked for again after OK, and finding it ends the questions.
  EXPECT_EQ(rig.BoxTexts(), std::vector<String>{"Please Insert Disk #2 into Floppy Drive."});
  EXPECT_TRUE(files.FileExists(rig.state().WorkDir + "app\\bin\\tool.dat"));
}

TEST(Expander, CheckFilePutsEveryPathUnderWorkDir) {
  ExpanderRig rig(Distribution::Sample());
  TUNZIP unzip(*rig.screen);
  const String work = rig.state().WorkDir;
  struct Case {
    String in, out;
  };
  // The drive letter and colon are dropped and the rest is appended to WorkDir as it stands.
  // WorkDir ends in a backslash, so a path rooted at the drive gets two in a row, while
  // c:readme.txt gets one.
  for (const Case& c : std::vector<Case>{{"c:\\myapp\\readme.txt", work + "\\myapp\\readme.txt"},
                                          {"D:\\data\\a.bin", work + "\\data\\a.bin"},
                                          {"c:readme.txt", work + "readme.txt"}}) {
    String path = c.in;
    unzip.SegCompEZ1CheckFile(path, pmExpand);
    EXPECT_EQ(path, c.out);
  }
  EXPECT_EQ(unzip.ProgressBar1->Position(), 3);
  // A template directory from the set must not lead out of WorkDir.
  for (const char* escape : {"c:\\..\\evil.txt", "c:\\app\\..\\..\\evil.txt", "c:\\. .\\x"}) {
    String path = escape;
    // The second path goes down one level and up two, ending one above WorkDir. The third has a
    // part made of dots and a space, which is refused as well.
    EXPECT_THROW(unzip.SegCompEZ1CheckFile(path, pmExpand), EUnsafeFileName) << escape;
  }
}

}  // namespace
}  // namespace trevosa::app
