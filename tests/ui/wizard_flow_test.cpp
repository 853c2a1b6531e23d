/*
 * Drives the setup wizard without a real window and checks which page it reaches, which buttons it
 * shows and what its lists and memos hold. Each test fills a fresh ScreenFixture, then Start fires
 * the timer that writes the payload and loads the configuration, so Config and License have to
 * come before it. Clicks and text then go in through the script driver, and the expectations read
 * the screen's own controls. The page order is checked from tables; the shortcut tests share one
 * two-record configuration, whose rows and summary are built on the way forward from the directory
 * page.
 */
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace trevosa::ui::test {
namespace {

// "page N bar: <visible buttons>" with Next1's caption, or "page N no bar".
String WizardState(TDisplayScreen& s) {
  String out = "page " + std::to_string(s.Notebook1->PageIndex());
  if (!s.Panel1->Visible()) return out + " no bar";
  out += " bar:";
  // The order here is fixed and becomes the order of names in the expected strings, so changing it
  // breaks the tables. Next1's caption is added even while Next1 itself is hidden, as on page 1 of
  // the licence_first case.
  for (TButton* b : {s.Cancel1, s.decline, s.Accept, s.Back1, s.Next1})
    if (b->Visible()) out += " " + b->Name();
  return out + " (" + s.Next1->Caption() + ")";
}

struct Step {
  const char* click;  // button to click, or nullptr for the start
  const char* state;
};

struct FlowCase {
  const char* name;
  bool restart;   // "ReStart Option": first page 0
  bool license;
  bool desktop_options;
  std::vector<Step> steps;
};

class PageFlow : public ::testing::TestWithParam<FlowCase> {};

// Without a licence file the wizard passes over page 1, so leaving the payload entry out is enough
// to test that path. A step with a null click only checks the state that Start left.
TEST_P(PageFlow, FollowsTheTable) {
  const FlowCase& c = GetParam();
  ScreenFixture f;
  // The String around the first literal is needed: two plain literals or char pointers cannot be
  // joined with +.
  f.Config(String("[Setup Screen]\r\nReStart Option=") + (c.restart ? "1" : "0") +
           "\r\nDisplay Desktop Options=" + (c.desktop_options ? "1" : "0") + "\r\n");
  if (c.license) f.License();
  f.Start();
  int n = 0;
  for (const Step& step : c.steps) {
    if (step.click) f.driver().Click(step.click);
    EXPECT_EQ(WizardState(f.screen()), step.state) << c.name << " step " << n << " after " << (step.click ? step.click : "start");
    ++n;
  }
}

// Page 1 offers Back1 only when page 0 came before it, and without a licence Back1 on page 2 stays
// there. With the shortcut page off, 2 and 4 are neighbours, and after going back from 4 the table
// expects Next1 still to read Install. The last click goes from 4 to 6 because FakeInstall selects
// the Finished page within the same click. The case name becomes part of the test name, so it must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PageFlow,
    ::testing::Values(
        FlowCase{"licence_first", false, true, true,
                 {{nullptr, "page 1 bar: Cancel1 decline Accept (&Next >>)"},
                  {"Accept", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Back1", "page 1 bar: Cancel1 decline Accept (&Next >>)"},
                  {"Accept", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Next1", "page 3 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Next1", "page 4 bar: Cancel1 Back1 Next1 (&Install)"},
                  {"Back1", "page 3 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Back1", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"}}},
        FlowCase{"no_licence", false, false, true,
                 {{nullptr, "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Back1", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Next1", "page 3 bar: Cancel1 Back1 Next1 (&Next >>)"}}},
        FlowCase{"welcome_first", true, true, true,
                 {{nullptr, "page 0 bar: Cancel1 Next1 (&Next >>)"},
                  {"Next1", "page 1 bar: Cancel1 decline Accept Back1 (&Next >>)"},
                  {"Back1", "page 0 bar: Cancel1 Next1 (&Next >>)"},
                  {"Next1", "page 1 bar: Cancel1 decline Accept Back1 (&Next >>)"},
                  {"Accept", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"}}},
        FlowCase{"welcome_first_no_licence", true, false, true,
                 {{nullptr, "page 0 bar: Cancel1 Next1 (&Next >>)"},
                  {"Next1", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Back1", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"}}},
        FlowCase{"no_shortcut_page", false, true, false,
                 {{nullptr, "page 1 bar: Cancel1 decline Accept (&Next >>)"},
                  {"Accept", "page 2 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Next1", "page 4 bar: Cancel1 Back1 Next1 (&Install)"},
                  {"Back1", "page 2 bar: Cancel1 Back1 Next1 (&Install)"},
                  {"Next1", "page 4 bar: Cancel1 Back1 Next1 (&Install)"},
                  {"Next1", "page 6 no bar"}}},
        FlowCase{"install_to_finished", false, false, true,
                 {{"Next1", "page 3 bar: Cancel1 Back1 Next1 (&Next >>)"},
                  {"Next1", "page 4 bar: Cancel1 Back1 Next1 (&Install)"},
                  {"Next1", "page 6 no bar"}}}),
    [](const auto& info) { return String(info.param.name); });

// A view through which a click the user has made comes: Windows hands it on at the first
// chance the program lets messages through, to the button if it is showing and enabled then.
class QueuedClick : public ControlView {
 public:
  explicit QueuedClick(TDisplayScreen& screen) : screen_(screen) { screen_.SetView(this); }
  // The screen is left with no view, not with the one it had before, and a view set by someone
  // else in the meantime is kept. The object must be destroyed before its screen, which holds when
  // it is declared after the fixture.
  ~QueuedClick() override {
    if (screen_.View() == this) screen_.SetView(nullptr);
  }
  void ProcessMessages() override {
    // A click that cannot be delivered yet stays queued and is tried again at the next call.
    if (!button_ || !button_->Showing() || !button_->Enabled()) return;
    TButton* b = button_;
    // Cleared before the click, because the handler may let messages through again and would
    // otherwise receive the same click a second time.
    button_ = nullptr;
    b->Click();
  }
  void Repaint(TForm&) override {}
  void Queue(TButton* button) { button_ = button; }
  bool Delivered() const { return button_ == nullptr; }

 private:
  TDisplayScreen& screen_;
  TButton* button_ = nullptr;
};

struct DoubleClickCase {
  const char* name;
  int clicks_before;  // Next1 clicks from the directory page before the double click
  const char* state;  // what the user sees afterwards
  int installs;
};

class DoubleClick : public ::testing::TestWithParam<DoubleClickCase> {};

// A double click on Next or Install: the second click comes while the next page is being made.
// It is a click on the page that was left, and leaves no page unseen: Install installs once.
TEST_P(DoubleClick, OnAWizardButtonMovesOnePage) {
  // With one click before, the wizard goes from page 2 to 3, and the driver's click takes it to 4.
  // If the queued click counted too, it would press Install there, giving page 6 and one run
  // instead of page 4 and none.
  const DoubleClickCase& c = GetParam();
  ScreenFixture f;
  f.Config("[Setup Screen]\r\nDisplay Desktop Options=1\r\n");
  f.Start();
  for (int i = 0; i < c.clicks_before; ++i) f.driver().Click("Next1");
  QueuedClick second(f.screen());
  // Queued before the driver clicks, so that it is already waiting when the handler of the first
  // click processes messages.
  second.Queue(f.screen().Next1);
  f.driver().Click("Next1");
  EXPECT_EQ(WizardState(f.screen()), c.state);
  EXPECT_EQ(f.install.runs, c.installs);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoubleClick,
    ::testing::Values(DoubleClickCase{"next_to_the_summary", 1, "page 4 bar: Cancel1 Back1 Next1 (&Install)", 0},
                      DoubleClickCase{"install", 2, "page 6 no bar", 1}),
    [](const auto& info) { return String(info.param.name); });

TEST(Wizard, CancelAndDeclineClose) {
  for (const char* button : {"Cancel1", "decline"}) {
    ScreenFixture f;
    // The licence makes page 1 the first page, which is where decline is shown.
    f.License();
    f.Start();
    f.driver().Click(button);
    EXPECT_TRUE(f.screen().Closed()) << button;
    EXPECT_EQ(f.screen().WindowState(), TWindowState::wsMinimized);
    // Handlers are detached: nothing moves any more.
    f.screen().Next1->Click();
    f.screen().Notebook1->SetPageIndex(kShortcutPage);
    EXPECT_EQ(f.screen().ListView1->Count(), 0);
  }
}

TEST(Wizard, ExpansionFailureClosesWithoutAPage) {
  ScreenFixture f;
  f.expander.fail = true;
  f.Start();
  EXPECT_TRUE(f.screen().Closed());
  // The failed expander returns before loading the configuration, so no first page is chosen. The
  // notebook standing at kInstallPage does not mean that an install ran, hence the separate check
  // of the run count.
  EXPECT_EQ(f.screen().Notebook1->PageIndex(), kInstallPage);
  EXPECT_EQ(f.install.runs, 0);
}

TEST(Wizard, TimerRunsOnceAndLoadsTheLicence) {
  ScreenFixture f;
  f.License("First\r\nSecond\r\n");
  f.Start();
  f.driver().FireDueTimers();
  f.screen().FormShow();  // shown again when the expander closes: nothing restarts
  f.driver().FireDueTimers();
  EXPECT_EQ(f.expander.shown, 1);
  EXPECT_TRUE(f.screen().Wizard->Visible());
  EXPECT_TRUE(f.screen().LogoImage->Animate());
  // The line break that ends the text adds no empty third line, and lines are counted from 0.
  ASSERT_EQ(f.screen().LicenseMemo->Lines().Count(), 2);
  EXPECT_EQ(f.screen().LicenseMemo->Lines().Get(1), "Second");
  EXPECT_FALSE(f.screen().NoLicense());
}

TEST(Wizard, InstallPageSizesAndPlacesTheWizard) {
  // The wizard's size has to be taken inside Run, since the Finished page gives it another one.
  // The probe is declared before the fixture so that it outlives the screen that is handed its
  // address.
  struct Probe : InstallRunner {
    String seen;
    void Run(TDisplayScreen& s) override {
      seen = std::to_string(s.Wizard->Left()) + "," + std::to_string(s.Wizard->Top()) + "," +
             std::to_string(s.Wizard->Width()) + "x" + std::to_string(s.Wizard->Height()) +
             (s.Image1->Visible() && s.StepMark[0]->Visible() && s.StepMark[1]->Visible() ? " marks" : "");
      s.Notebook1->SetPageIndex(kFinishedPage);
    }
    void Finish(TDisplayScreen&) override {}
  } probe;
  ScreenFixture f;
  f.screen().SetInstallRunner(&probe);
  f.Config("[Setup Screen]\r\nText Line 1=Tool Suite\r\nLaunch Application=<InstallDir>\\bin\\tool.exe\r\n");
  f.Start();
  f.driver().Run("click Next1\nclick Next1\nclick Next1\n");
  // While installing, the 300 wide wizard is centred in 1024, so its left edge is 512 - 150 = 362,
  // and its bottom edge lies 15 above TextInfo4. On the Finished page it is 440 wide and starts at
  // 512 - 220 = 292.
  const int top = f.screen().TextInfo4->Top() - (105 + 15);
  EXPECT_EQ(probe.seen, "362," + std::to_string(top) + ",300x105 marks");
  TDisplayScreen& s = f.screen();
  EXPECT_EQ(s.Wizard->Width(), 440);
  EXPECT_EQ(s.Wizard->Left(), 512 - 220);
  EXPECT_EQ(s.Wizard->Top(), 384 - 115);
  EXPECT_EQ(s.RxLabel3->Caption(), "Tool Suite");
  EXPECT_EQ(s.LaunchIt->Caption(), "C:\\Program Files\\Trevosa\\bin\\tool.exe");
  EXPECT_TRUE(s.Finished1->Showing());
}

TEST(Wizard, StepMarksSitBesideTheirLabels) {
  ScreenFixture f;
  TDisplayScreen& s = f.screen();
  // The order pairs each label with the StepMark of the same index. Sharing a parent is checked
  // first, because Left and Top only compare within one parent. Start is not called: the marks are
  // in place once the screen is constructed.
  TLabel* labels[6] = {s.Label1, s.Label2, s.Start1, s.Start2, s.Start3, s.Start4};
  for (int i = 0; i < 6; ++i) {
    TImage& mark = *s.StepMark[static_cast<size_t>(i)];
    EXPECT_EQ(mark.Parent(), labels[i]->Parent());
    EXPECT_EQ(mark.Left(), 8);
    EXPECT_EQ(mark.Top(), labels[i]->Top());
    EXPECT_EQ(mark.Width(), 16);
    EXPECT_EQ(mark.Picture().Bitmap(), s.Image1->Picture().Bitmap());
  }
}

// The third to fifth fields tick StartMenu, Desktop and Quick Launch, and only a capital X counts:
// Viewer's small x leaves its StartMenu row unticked. The sixth field is the source path and the
// seventh the folder named in the summary.
const char* const kTwoRecords =
    "[Desktop]\r\n"
    "Editor,<InstallDir>\\edit.exe,X,X,,C:\\Work\\edit.exe,Tools,\r\n"
    "Viewer,<InstallDir>\\view.exe,x,,X,C:\\Work\\view.txt,Tools\\Sub,view.ico\r\n";

String Rows(TListView& list) {
  String out;
  for (const auto& item : list.Items())
    out += String(item.checked ? "[x] " : "[ ] ") + item.caption + " " + item.sub_items.at(0) + " " +
           std::to_string(item.image_index) + "\n";
  return out;
}

// One Next1 from the directory page builds both the list and the summary, so the directory is
// typed before it. Each record gives three rows but one summary line.
TEST(Shortcuts, RowsAndSummary) {
  ScreenFixture f;
  f.Config(kTwoRecords);
  f.Start();
  f.driver().Run("text Main_Dir D:\\Apps\nclick Next1\n");
  TDisplayScreen& s = f.screen();
  EXPECT_TRUE(s.ListView1->Checkboxes());
  EXPECT_EQ(Rows(*s.ListView1),
            "[x] Editor StartMenu 0\n[x] Editor Desktop 0\n[ ] Editor Quick Launch 0\n"
            "[ ] Viewer StartMenu 0\n[ ] Viewer Desktop 0\n[x] Viewer Quick Launch 0\n");
  EXPECT_EQ(s.Memo3->Lines().Text(), "Install To: D:\\Apps\r\n\r\nFolders:\r\nTools: Editor\r\nTools\\Sub: Viewer\r\n");
}

TEST(Shortcuts, IconIndexComesFromTheExpandedSource) {
  ScreenFixture f;
  f.Config(kTwoRecords);
  f.Start();
  FileSystem& files = f.machine().services().files;
  // The source C:\Work\edit.exe is looked for under WorkDir without its drive. The file must exist
  // before Next1 builds the rows; Viewer's source is absent, so row 3 keeps index 0.
  files.CreateDirectory(f.state().WorkDir + "Work");
  files.WriteWholeFile(f.state().WorkDir + "Work\\edit.exe", "MZ");
  f.driver().Click("Next1");
  EXPECT_EQ(f.screen().ListView1->Items()[0].image_index, 2);
  EXPECT_EQ(f.screen().ListView1->Items()[3].image_index, 0);
}

TEST(Shortcuts, CheckBoxesAddSummaryLinesOnlyWhenBuilt) {
  ScreenFixture f;
  f.Config(kTwoRecords);
  f.Start();
  f.driver().Run("click Next1\ncheck CheckBox2\ncheck CheckBox1\nclick Next1\n");
  TDisplayScreen& s = f.screen();
  // The five lines are the directory, a blank, the heading and one for each record. Going back to
  // page 2 and forward again builds nine, as each record gains two. Viewer gets them although its
  // own Desktop and StartMenu rows are unticked, so these lines follow the check boxes and not the
  // rows.
  EXPECT_EQ(s.Memo3->Lines().Count(), 5);  // checked after the page was entered: no extra lines
  f.driver().Run("click Back1\nclick Back1\nclick Next1\n");
  EXPECT_EQ(s.Memo3->Lines().Text(),
            "Install To: C:\\Program Files\\Trevosa\\\r\n\r\nFolders:\r\n"
            "Tools: Editor\r\nTools Desktop : Editor\r\nTools StartMenu : Editor\r\n"
            "Tools\\Sub: Viewer\r\nTools\\Sub Desktop : Viewer\r\nTools\\Sub StartMenu : Viewer\r\n");
}

TEST(Shortcuts, UncheckedRowSurvivesNextButReenteringResets) {
  ScreenFixture f;
  f.Config(kTwoRecords);
  f.Start();
  // Row 0 is Editor's StartMenu row, ticked by the configuration. Coming forward from page 2 again
  // fills the list from the configuration, which discards the user's change.
  f.driver().Run("click Next1\ntoggle ListView1 0\nclick Next1\n");
  EXPECT_FALSE(f.screen().ListView1->Items()[0].checked);
  f.driver().Run("click Back1\nclick Back1\nclick Next1\n");
  EXPECT_TRUE(f.screen().ListView1->Items()[0].checked);
}

TEST(Shortcuts, ListIsBuiltWithoutTheShortcutPage) {
  ScreenFixture f;
  f.Config(String(kTwoRecords) + "[Setup Screen]\r\nDisplay Desktop Options=0\r\n");
  f.Start();
  f.driver().Click("Next1");
  EXPECT_EQ(f.screen().Notebook1->PageIndex(), kSummaryPage);
  // Two records times three places give six rows, although the user goes straight from page 2 to
  // the summary and never sees the list.
  EXPECT_EQ(f.screen().ListView1->Count(), 6);
  EXPECT_TRUE(f.screen().ListView1->Items()[0].checked);
}

}  // namespace
}  // namespace trevosa::ui::test
