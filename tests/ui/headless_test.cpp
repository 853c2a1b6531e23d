/*
 * Tests for driving a form with no screen: a script driver clicks, types and ticks by control
 * name, and a dump turns the controls into text that is compared exactly. The driver and the
 * headless view work on the same form, so handlers fire and control state changes as they would
 * for a user. The last test calls Browse on a directory edit directly, with a fixed picker, queued
 * dialog answers and the file system of a temporary machine.
 */
#include <gtest/gtest.h>

#include "platform/sim/scripted_dialogs.h"
#include "support/temp_machine.h"
#include "ui/buttons.h"
#include "ui/data_controls.h"
#include "ui/form.h"
#include "ui/headless/control_dump.h"
#include "ui/headless/headless_view.h"
#include "ui/headless/script_driver.h"
#include "ui/label.h"

namespace trevosa::ui::headless {
namespace {

// Members are built in declaration order, so form has to stay first: the view and the control
// references are made from it. The click handler captures this, so the object must stay where it
// was built.
struct SmallForm {
  TForm form{"F"};
  HeadlessView view{form};
  TButton& ok = form.Add<TButton>("Ok");
  TButton& hidden = form.Add<TButton>("Hidden");
  TCheckBox& box = form.Add<TCheckBox>("Box");
  TDirectoryEdit& dir = form.Add<TDirectoryEdit>("Dir");
  TListView& list = form.Add<TListView>("List");
  TLabel& label = form.Add<TLabel>("Label");
  int clicks = 0;
  SmallForm() {
    form.SetClientSize(300, 200);
    ok.SetBounds(10, 150, 75, 25);
    ok.SetCaption("&OK");
    ok.SetDefault(true);
    ok.OnClick = [this] { ++clicks; };
    hidden.SetVisible(false);
    list.AddItem({"one", 3, {"StartMenu"}, true});
    list.AddItem({"two", 3, {"Desktop"}, false});
    label.SetCaption("a\"b");
  }
};

TEST(Driver, ClicksOnlyWhatAUserCould) {
  SmallForm f;
  ScriptDriver driver(f.form, nullptr);
  driver.Click("Ok");
  // Enter reaches Ok because it is the default button, which brings the count to 2.
  driver.PressEnter();
  EXPECT_EQ(f.clicks, 2);
  EXPECT_THROW(driver.Click("Hidden"), ScriptError);
  EXPECT_THROW(driver.Click("Nothing"), ScriptError);
  f.ok.SetEnabled(false);
  EXPECT_THROW(driver.Click("Ok"), ScriptError);
  EXPECT_THROW(driver.ToggleRow("List", 0), ScriptError);  // no check boxes shown yet
  f.list.SetCheckboxes(true);
  driver.ToggleRow("List", 0);
  EXPECT_FALSE(f.list.Items()[0].checked);
  // Two rows have the indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(driver.ToggleRow("List", 2), ScriptError);
}

TEST(Driver, RunsAScriptAndDumps) {
  SmallForm f;
  sim::ScriptedDialogs dialogs;
  int fired = 0;
  auto& timer = f.form.AddTimer("Timer1");
  // The handler switches its own timer off, so the second "timers" command has nothing to fire and
  // the count stays at 1.
  timer.OnTimer = [&] {
    ++fired;
    timer.SetEnabled(false);
  };
  ScriptDriver driver(f.form, &dialogs);
  // The text command takes the rest of its line, spaces included. Only the dump commands add to
  // the returned string.
  String out = driver.Run(
      "# comment\n"
      "click Ok\n"
      "check Box\n"
      "text Dir C:\\Program Files\\My App\n"
      "timers\n"
      "timers\n"
      "answer no\n"
      "dump Dir\n"
      "dump Label\n");
  EXPECT_EQ(f.clicks, 1);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(f.box.Checked());
  // Uses up the reply that "answer no" queued during the script.
  EXPECT_EQ(dialogs.MessageBox("q", "c", MsgButtons::YesNo), MsgResult::No);
  // Quotes and backslashes in captions are escaped with a backslash. The font height follows from
  // the size: 8 points at 96 pixels per inch is 10.67, rounded to 11 and stored as negative.
  EXPECT_EQ(out,
            "Dir TDirectoryEdit visible=1 enabled=1 bounds=0,0,0,0 caption=\"C:\\\\Program Files\\\\My App\"\n"
            "Label TLabel visible=1 enabled=1 bounds=0,0,18,13 caption=\"a\\\"b\" font=\"MS Sans Serif\" "
            "height=-11 size=8 ppi=96 color=$80000008 style=\n");
  EXPECT_THROW(driver.Run("click Ok\nfly away\n"), ScriptError);
}

TEST(Dump, IndentsChildrenAndListsTimers) {
  TForm form("F");
  auto& list = form.Add<TListView>("L");
  list.Columns() = {{"Program to Add", 205}, {"Where to Add", 110}};
  list.AddItem({"App", 2, {"Desktop"}, true});
  form.AddTimer("T").SetEnabled(false);
  // Children are indented by two spaces and timers follow the control tree unindented. The row's
  // tick is written even while checkboxes=0.
  EXPECT_EQ(DumpControls(form),
            "F TForm visible=1 enabled=1 bounds=0,0,0,0 caption=\"\" windowState=wsNormal closed=0\n"
            "  L TListView visible=1 enabled=1 bounds=0,0,0,0 caption=\"\" columns=\"Program to Add\":205, "
            "\"Where to Add\":110 checkboxes=0 row0=[x] \"App\" icon=2 | \"Desktop\"\n"
            "timer T enabled=0 interval=1000\n");
}

}  // namespace
}  // namespace trevosa::ui::headless

namespace trevosa::ui {
namespace {

// Gives the same answer on each call until the test changes it; an empty optional means the user
// cancelled.
struct FixedPicker : DirectoryPicker {
  std::optional<String> answer;
  std::optional<String> PickDirectory(const String&) override { return answer; }
};

TEST(DirectoryEditBrowse, CreatesANewDirectoryOnlyWhenTheUserAgrees) {
  test::TempMachine tm;
  auto& dialogs = tm.machine().dialogs();
  TDirectoryEdit edit("Main_Dir");
  edit.SetText("C:\\Old");
  FixedPicker picker;

  picker.answer = "C:\\New\\Deep";
  // Queued before Browse, because the question is asked and answered inside that call.
  dialogs.QueueAnswer(MsgResult::No);
  edit.Browse(picker, dialogs, tm.files());
  EXPECT_EQ(edit.Text(), "C:\\Old");
  EXPECT_FALSE(tm.files().DirectoryExists("C:\\New"));

  dialogs.QueueAnswer(MsgResult::Yes);
  edit.Browse(picker, dialogs, tm.files());
  EXPECT_EQ(edit.Text(), "C:\\New\\Deep");
  EXPECT_TRUE(tm.files().DirectoryExists("C:\\New\\Deep"));
  // Stops the test here on a wrong count, since the next line reads index 1.
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[1].text, CreateDirectoryPrompt("C:\\New\\Deep"));

  picker.answer = "C:\\WINDOWS";  // exists: no question
  edit.Browse(picker, dialogs, tm.files());
  EXPECT_EQ(edit.Text(), "C:\\WINDOWS");
  EXPECT_EQ(dialogs.shown().size(), 2u);

  picker.answer.reset();  // cancelled
  edit.Browse(picker, dialogs, tm.files());
  EXPECT_EQ(edit.Text(), "C:\\WINDOWS");
}

}  // namespace
}  // namespace trevosa::ui
