// The native view against real windows (run under Wine on a virtual display): the model's
// controls become the system's controls, model changes reach them, and what a user does to
// them (clicks, typing, check marks, Enter, Esc, Tab, closing) goes back into the model.
#include <gtest/gtest.h>

#include "ui/buttons.h"
#include "ui/data_controls.h"
#include "ui/label.h"
#include "ui/panels.h"
#include "ui/win32/win32_view.h"

#include <commctrl.h>

namespace trevosa::ui::win32 {
namespace {

// The zeroed buffer makes the result an empty string if the call fails. A name is cut after 63
// characters.
String ClassOf(HWND w) {
  char buffer[64] = {};
  ::GetClassNameA(w, buffer, sizeof buffer);
  return buffer;
}

// Text beyond 1023 characters is cut, so this suits the short captions and memo texts used here.
String TextOf(HWND w) {
  char buffer[1024] = {};
  ::GetWindowTextA(w, buffer, sizeof buffer);
  return buffer;
}

bool RowChecked(HWND list, int row) {
  // A list view keeps a row's check mark as a state image index in bits 12 to 15: 1 is unchecked
  // and 2 is checked. A checked row gives 0x2000, and 0x2000 >> 12 is 2.
  return ((::SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

// A form with one control of every kind, as the setup window's pages use them.
struct Fixture {
  // The tests declare their view after the fixture, so the view is destroyed while the form and
  // its controls still exist.
  TForm form{"Form1"};
  TPanel* panel;
  TButton *ok, *cancel, *hidden_default;
  TCheckBox* check;
  TRadioButton *radio1, *radio2;
  TMemo* memo;
  TListView* list;
  TProgressBar* bar;
  TDirectoryEdit* dir;
  TLabel* label;
  int ok_clicks = 0, cancel_clicks = 0, check_clicks = 0;

  // The click handlers capture this, so a Fixture must stay where it was built and not be copied
  // or moved. The order of the Add calls matters as well: KeyboardWorksAsInDialogs expects Tab to
  // follow it.
  Fixture() {
    form.SetBounds(0, 0, 400, 300);
    form.SetCaption("Test form");
    panel = &form.Add<TPanel>("Panel1");
    panel->SetBounds(0, 0, 400, 300);
    memo = &panel->Add<TMemo>("Memo1");
    memo->SetBounds(8, 8, 200, 60);
    memo->Lines().SetText("first\r\nsecond");
    memo->SetReadOnly(true);
    check = &panel->Add<TCheckBox>("CheckBox1");
    check->SetBounds(8, 72, 150, 17);
    check->SetCaption("Add Folder");
    check->OnClick = [this] { ++check_clicks; };
    radio1 = &panel->Add<TRadioButton>("Radio1");
    radio1->SetBounds(8, 92, 150, 17);
    radio1->SetCaption("One");
    radio1->SetChecked(true);
    radio2 = &panel->Add<TRadioButton>("Radio2");
    radio2->SetBounds(8, 112, 150, 17);
    radio2->SetCaption("Two");
    list = &panel->Add<TListView>("ListView1");
    list->SetBounds(210, 8, 180, 120);
    list->Columns() = {{"Program to Add", 100}, {"Where to Add", 70}};
    // One row starts checked and one unchecked, so a view that ignored the flag would fail on one
    // of them.
    list->AddItem({"Viewer", -1, {"StartMenu"}, true});
    list->AddItem({"Viewer", -1, {"Desktop"}, false});
    list->SetCheckboxes(true);
    bar = &panel->Add<TProgressBar>("ProgressBar1");
    bar->SetBounds(8, 140, 380, 16);
    dir = &panel->Add<TDirectoryEdit>("Main_Dir");
    dir->SetBounds(8, 164, 300, 21);
    dir->SetText("C:\\Program Files\\Demo");
    label = &panel->Add<TLabel>("Label1");
    label->SetBounds(8, 190, 0, 0);
    label->SetCaption("Status:");
    // This default button comes before Next1 in the model's order but is hidden. Enter must
    // therefore skip it; taking the first default button without looking at its visibility would
    // leave ok_clicks at 0.
    hidden_default = &panel->Add<TButton>("Hidden");
    hidden_default->SetBounds(100, 260, 75, 25);
    hidden_default->SetVisible(false);
    hidden_default->SetDefault(true);
    cancel = &panel->Add<TButton>("Cancel1");
    cancel->SetBounds(200, 260, 75, 25);
    cancel->SetCaption("&Cancel");
    cancel->SetCancel(true);
    cancel->OnClick = [this] { ++cancel_clicks; };
    ok = &panel->Add<TButton>("Next1");
    ok->SetBounds(300, 260, 75, 25);
    ok->SetCaption("&Next >>");
    ok->SetDefault(true);
    ok->OnClick = [this] { ++ok_clicks; };
  }
};

TEST(Win32View, RealisesEachControlAsItsSystemControl) {
  Fixture f;
  Win32View view(f.form, nullptr);
  struct Case {
    TControl* control;
    const char* cls;
  };
  // Push buttons, check boxes and radio buttons share the system class "Button" and differ by
  // style, so the class name alone does not tell them apart.
  for (Case c : {Case{f.ok, "Button"}, Case{f.check, "Button"}, Case{f.radio1, "Button"}, Case{f.memo, "Edit"},
                 Case{f.list, "SysListView32"}, Case{f.bar, "msctls_progress32"}, Case{f.panel, "TrevosaWindow"},
                 Case{f.dir, "TrevosaWindow"}}) {
    HWND w = view.WindowOf(*c.control);
    ASSERT_NE(w, nullptr) << c.control->Name();
    EXPECT_EQ(ClassOf(w), c.cls) << c.control->Name();
  }
  EXPECT_EQ(view.WindowOf(*f.label), nullptr);  // painted by its parent
  EXPECT_EQ(TextOf(view.WindowOf(*f.ok)), "&Next >>");
  EXPECT_EQ(TextOf(view.WindowOf(*f.memo)), "first\r\nsecond");
  EXPECT_TRUE(::GetWindowLongA(view.WindowOf(*f.memo), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(::SendMessageA(view.WindowOf(*f.radio1), BM_GETCHECK, 0, 0), BST_CHECKED);
  HWND list = view.WindowOf(*f.list);
  EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_TRUE(RowChecked(list, 0));
  EXPECT_FALSE(RowChecked(list, 1));
  // The directory edit is a window of the view's own class, and the text sits in a child of it.
  // GW_CHILD gives the child at the top of the Z order, which has to be the edit.
  HWND edit = ::GetWindow(view.WindowOf(*f.dir), GW_CHILD);
  EXPECT_EQ(TextOf(edit), "C:\\Program Files\\Demo");
  EXPECT_EQ(TextOf(view.Window()), "Test form");
}

TEST(Win32View, ModelChangesReachTheWindows) {
  Fixture f;
  Win32View view(f.form, nullptr);
  view.Show();
  // The test pumps no messages between a change and its check, so a change has to reach the window
  // before the setter returns.
  f.ok->SetCaption("&Install");
  EXPECT_EQ(TextOf(view.WindowOf(*f.ok)), "&Install");
  // IsWindowVisible is also false while a parent is hidden. Without the Show above, this check
  // would pass whatever SetVisible did.
  f.cancel->SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(view.WindowOf(*f.cancel)));
  f.check->SetEnabled(false);
  EXPECT_FALSE(::IsWindowEnabled(view.WindowOf(*f.check)));
  // The range is set before the position so that 7 lies inside it; the progress bar itself is then
  // asked for the value.
  f.bar->SetRange(0, 10);
  f.bar->SetPosition(7);
  EXPECT_EQ(::SendMessageA(view.WindowOf(*f.bar), PBM_GETPOS, 0, 0), 7);
  f.list->SetChecked(1, true);
  EXPECT_TRUE(RowChecked(view.WindowOf(*f.list), 1));
  // Clearing and adding takes the list from two rows to one. The new row must bring its own check
  // mark with it, not just its text.
  f.list->ClearItems();
  f.list->AddItem({"Other", -1, {"Quick Launch"}, true});
  EXPECT_EQ(::SendMessageA(view.WindowOf(*f.list), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_TRUE(RowChecked(view.WindowOf(*f.list), 0));
  // The text is edited through Lines(), and LinesChanged is then called to tell the control about
  // it.
  f.memo->Lines().SetText("licence");
  f.memo->LinesChanged();
  EXPECT_EQ(TextOf(view.WindowOf(*f.memo)), "licence");
  f.panel->SetBounds(10, 20, 380, 280);
  // GetWindowRect gives screen coordinates, so the width is taken as a difference and the position
  // is not compared.
  RECT r;
  ::GetWindowRect(view.WindowOf(*f.panel), &r);
  EXPECT_EQ(r.right - r.left, 380);
  // A control added after the view was made shows once it is placed.
  auto& late = f.panel->Add<TButton>("Late");
  late.SetBounds(8, 230, 75, 25);
  ASSERT_NE(view.WindowOf(late), nullptr);
  EXPECT_TRUE(::IsWindowVisible(view.WindowOf(late)));
}

TEST(Win32View, UserInputGoesIntoTheModel) {
  Fixture f;
  Win32View view(f.form, nullptr);
  view.Show();
  ::SendMessageA(view.WindowOf(*f.ok), BM_CLICK, 0, 0);
  // BM_CLICK is sent, not posted, and the button notifies its parent before the call returns, so
  // the counter can be read without pumping messages.
  EXPECT_EQ(f.ok_clicks, 1);
  ::SendMessageA(view.WindowOf(*f.check), BM_CLICK, 0, 0);
  EXPECT_TRUE(f.check->Checked());
  EXPECT_EQ(f.check_clicks, 1);
  EXPECT_EQ(::SendMessageA(view.WindowOf(*f.check), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessageA(view.WindowOf(*f.radio2), BM_CLICK, 0, 0);
  // Selecting one radio button has to clear the other in the model and on the screen, so both
  // sides are checked.
  EXPECT_TRUE(f.radio2->Checked());
  EXPECT_FALSE(f.radio1->Checked());
  EXPECT_EQ(::SendMessageA(view.WindowOf(*f.radio1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // WM_SETTEXT makes a single-line edit send EN_CHANGE to its parent, as typing does, and so
  // stands in for a user's input.
  HWND edit = ::GetWindow(view.WindowOf(*f.dir), GW_CHILD);
  ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("D:\\Apps"));
  EXPECT_EQ(f.dir->Text(), "D:\\Apps");
  LVITEMA state{};
  // The mask limits the change to the check mark bits, leaving selection and focus alone. Index 1
  // is the unchecked image, and row 0 started out checked.
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(1);
  ::SendMessageA(view.WindowOf(*f.list), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  EXPECT_FALSE(f.list->Items()[0].checked);
  // A disabled button's click does not reach the model.
  f.ok->SetEnabled(false);
  ::SendMessageA(view.WindowOf(*f.ok), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                 reinterpret_cast<LPARAM>(view.WindowOf(*f.ok)));
  EXPECT_EQ(f.ok_clicks, 1);
  ::SendMessageA(view.Window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(f.form.Closed());
}

// Keys as the keyboard sends them to the focused window, through the view's message pump.
void PressKey(HWND focus, WPARAM key) {
  ::PostMessageA(focus, WM_KEYDOWN, key, 1);
  ::PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
  // The keys are posted so that they pass through the pump, where Tab, Enter and Esc can be
  // handled as in a dialog. Sent messages would go straight to the window procedure and miss that
  // step.
  PumpPendingMessages();
}

TEST(Win32View, KeyboardWorksAsInDialogs) {
  Fixture f;
  Win32View view(f.form, nullptr);
  view.Show();
  // The default button has the focus on show; Tab goes on in the model's order, round to the
  // first control.
  EXPECT_EQ(::GetFocus(), view.WindowOf(*f.ok));
  // Each press goes to the window that has the focus at that moment, so one wrong stop also upsets
  // the steps after it.
  PressKey(::GetFocus(), VK_TAB);
  EXPECT_EQ(::GetFocus(), view.WindowOf(*f.memo));
  PressKey(::GetFocus(), VK_TAB);
  EXPECT_EQ(::GetFocus(), view.WindowOf(*f.check));
  PressKey(::GetFocus(), VK_TAB);  // the checked radio button is its group's one stop
  EXPECT_EQ(::GetFocus(), view.WindowOf(*f.radio1));
  PressKey(::GetFocus(), VK_TAB);
  EXPECT_EQ(::GetFocus(), view.WindowOf(*f.list));
  PressKey(::GetFocus(), VK_RETURN);  // Enter presses the showing default button
  EXPECT_EQ(f.ok_clicks, 1);
  PressKey(::GetFocus(), VK_ESCAPE);  // Esc presses the cancel button
  EXPECT_EQ(f.cancel_clicks, 1);
  // The result tells whether a default button is showing: true here, and false at the end, when
  // Next1 is hidden as well.
  EXPECT_TRUE(view.PressDefault(false));
  // A hidden default button gives its focus to the first control that is not a push button.
  ::SetFocus(view.WindowOf(*f.ok));
  // Next1 was given the focus just before because the list still had it; hiding a button without
  // the focus would not show where the focus goes.
  f.ok->SetVisible(false);
  EXPECT_EQ(::GetFocus(), view.WindowOf(*f.memo));
  f.hidden_default->SetVisible(false);
  EXPECT_FALSE(view.PressDefault(false));  // no default button is showing
}

TEST(Win32View, OneShotTimerFiresOnce) {
  Fixture f;
  TTimer& timer = f.form.AddTimer("Timer1");
  timer.SetInterval(0);
  int fired = 0;
  // The handler switches its own timer off, and that must also stop the timer behind it in the
  // view, or fired would go past 1.
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    ++fired;
  };
  Win32View view(f.form, nullptr);
  view.Show();
  // Timer messages arrive only while messages are pumped. This waits up to about five seconds (500
  // rounds of 10 ms) and stops at the first firing.
  for (int i = 0; i < 500 && fired == 0; ++i) {
    PumpPendingMessages();
    ::Sleep(10);
  }
  // Another 100 ms or so of pumping gives a second firing the chance to show itself.
  for (int i = 0; i < 10; ++i) {
    PumpPendingMessages();
    ::Sleep(10);
  }
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace trevosa::ui::win32

namespace trevosa::ui::win32 {
namespace {

// Holder is hidden and has no place when the view is made, then is placed and shown over a panel
// that fills the form. Its place in the Z order must follow the model's order, or Back would cover
// it.
TEST(Win32View, LaterSiblingsLieAboveAFillingPanel) {
  TForm form("Form1");
  form.SetBounds(0, 0, 300, 200);
  auto& back = form.Add<TPanel>("Back");
  back.SetAlign(TAlign::alClient);
  auto& holder = form.Add<TPanel>("Holder");
  holder.SetVisible(false);
  Win32View view(form, nullptr);
  view.Show();
  holder.SetBounds(10, 10, 50, 40);
  holder.SetVisible(true);
  EXPECT_TRUE(::IsWindowVisible(view.WindowOf(holder)));
  POINT p{20, 20};
  ::ClientToScreen(view.Window(), &p);
  // ChildWindowFromPoint takes client coordinates and returns the topmost child there. Point (20,
  // 20) lies in Holder, which covers 10 to 59 across and 10 to 49 down, and in Back too, so the
  // answer shows which is on top. It counts hidden children as well, hence the separate visibility
  // check.
  EXPECT_EQ(::ChildWindowFromPoint(view.Window(), POINT{20, 20}), view.WindowOf(holder));
}

}  // namespace
}  // namespace trevosa::ui::win32

namespace trevosa::ui::win32 {
namespace {

TEST(Win32View, DialogFormHasCaptionAndCentredClientArea) {
  TForm form("Dialog1");
  form.SetBorderStyle(TBorderStyle::bsDialog);
  form.SetCaption("Trevosa - Setup");
  // This is the size inside the caption and frame; the window itself has to be made larger to
  // leave 339 by 71 free.
  form.SetClientSize(339, 71);
  Win32View view(form, nullptr);
  view.Show();
  const LONG style = ::GetWindowLongA(view.Window(), GWL_STYLE);
  // WS_CAPTION consists of two bits, one of which is WS_BORDER, so the test compares against the
  // whole mask; a non-zero result could come from a border alone.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_FALSE(style & WS_SYSMENU);  // no border icons
  RECT client;
  ::GetClientRect(view.Window(), &client);
  EXPECT_EQ(client.right, 339);
  EXPECT_EQ(client.bottom, 71);
  // The model's width still equals the client width, so the frame's extra pixels must not be
  // written back into the form.
  EXPECT_EQ(form.Width(), 339);
}

}  // namespace
}  // namespace trevosa::ui::win32
