/*
 * Checks the control model without a real window: font arithmetic, text measuring, alignment, path
 * shortening, word wrapping and the events of forms and notebooks. Controls are added to a TForm
 * or a panel, a property is written, and the test reads the bounds or state that follow from it at
 * once. Expected pixel values rest on the fixed text metric unless a test installs its own
 * measurer on the form.
 */
#include <gtest/gtest.h>

#include "ui/buttons.h"
#include "ui/data_controls.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/panels.h"
#include "ui/text_metric.h"

namespace trevosa::ui {
namespace {

TEST(Font, SizeAndHeightStayConsistent) {
  TFont f;
  f.SetSize(12);
  // The height is minus size * 96 / 72, so 12 points give -16. At 120 pixels per inch the way back
  // is 16 * 72 / 120 = 9.6, rounded to 10, and 32 gives 19.2, rounded to 19.
  EXPECT_EQ(f.Height(), -16);
  f.SetPixelsPerInch(120);  // the height stays; the size follows
  EXPECT_EQ(f.Height(), -16);
  EXPECT_EQ(f.Size(), 10);
  f.SetHeight(-32);
  EXPECT_EQ(f.Size(), 19);
}

TEST(Font, AbsurdValuesDoNotOverflow) {
  TFont f;
  f.SetSize(2147483647);
  EXPECT_EQ(f.Height(), 1);  // MulDiv overflow gives -1
  f.SetPixelsPerInch(0);
  // Dividing by zero pixels per inch also makes MulDiv return -1, which is negated to 1.
  EXPECT_EQ(f.Size(), 1);
  // The smallest int is written as a difference because 2147483648 does not fit an int literal.
  f.SetHeight(-2147483647 - 1);
  f.SetPixelsPerInch(96);
  (void)f.Size();
  // 20480 is five quarters of 16384, the same ratio as 40 to 32 in the metric test, so the extreme
  // height has been capped.
  EXPECT_EQ(FixedTextHeight(f), 16384 + 4096);
}

// Overflow and a zero divisor both return -1. Since -1 * 50 / 100 also rounds to -1, a caller
// cannot tell failure from the result alone.
TEST(MulDivTest, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(1, 50, 100), 1);
  EXPECT_EQ(MulDiv(3, 50, 100), 2);
  EXPECT_EQ(MulDiv(-1, 50, 100), -1);
  EXPECT_EQ(MulDiv(1, 435, 100), 4);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  EXPECT_EQ(MulDiv(2147483647, 2, 1), -1);
}

TEST(Metric, FixedHeightsAndWidths) {
  TFont f;
  f.SetHeight(-32);
  // A negative height is the character height, and a quarter is added for the cell: 32 + 8 = 40. A
  // character is half a cell wide, so four take 80. A positive height is the cell itself, and zero
  // falls back to 16.
  EXPECT_EQ(FixedTextHeight(f), 40);
  EXPECT_EQ(FixedTextWidth(f, "abcd"), 80);
  f.SetHeight(20);
  EXPECT_EQ(FixedTextHeight(f), 20);
  f.SetHeight(0);
  EXPECT_EQ(FixedTextHeight(f), 16);
}

TEST(Align, BottomThenClientInPanelClientArea) {
  TForm form("F");
  form.SetClientSize(400, 300);
  auto& panel = form.Add<TPanel>("P");
  panel.SetBevelOuter(TBevelCut::bvRaised);
  panel.SetBevelWidth(1);
  panel.SetBorderWidth(2);
  panel.SetBounds(10, 10, 200, 100);
  auto& bar = panel.Add<TPanel>("Bar");
  bar.SetHeight(30);
  bar.SetAlign(TAlign::alBottom);
  auto& body = panel.Add<TPanel>("Body");
  body.SetAlign(TAlign::alClient);
  // Bevel 1 and border 2 inset the client area by 3 on each side, leaving 194 x 94. The bottom bar
  // takes 30 of the height and the client panel gets the remaining 64.
  EXPECT_EQ(bar.Left(), 3);
  EXPECT_EQ(bar.Top(), 100 - 3 - 30);
  EXPECT_EQ(bar.Width(), 194);
  EXPECT_EQ(body.Height(), 100 - 6 - 30);
  panel.SetHeight(150);
  EXPECT_EQ(bar.Top(), 150 - 3 - 30);
  bar.SetVisible(false);
  // A hidden control gives up its strip, so the body grows to 150 - 6 = 144.
  EXPECT_EQ(body.Height(), 144);
}

// Six pixels a character at height -11 (the fixed metric): a label of 148 pixels takes 24.
TEST(CompactPath, ShortensInTheMiddleKeepingTheLastPart) {
  TFont font;
  font.SetHeight(-11);
  const FixedTextMeasurer m;
  // Shortened results are 24 characters long: "Removing " is 9, "C:\Pr" 5, the dots 3 and
  // "\guide\" 7. When the last part alone is too long, the end of the text is cut instead.
  const std::pair<const char*, const char*> cases[] = {
      {"Deleteing readme.txt", "Deleteing readme.txt"},
      {"Removing C:\\Program Files\\Orbit Labs\\Orbit Notes\\docs\\guide\\", "Removing C:\\Pr...\\guide\\"},
      {"Deleteing C:\\Program Files\\Orbit Labs\\notes.dll", "Deleteing C...\\notes.dll"},
      {"Deleteing averyveryveryverylongfilename.txt", "Deleteing averyveryve..."},
      {"Skipping C:\\x\\averyveryveryveryverylongname.txt", "Skipping C:\\x\\averyve..."},
      {"C:\\Program Files\\Orbit Labs\\Orbit Notes\\", "C:\\Progr...\\Orbit Notes\\"},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(CompactPath(m, font, text, 148), shown) << text;
    EXPECT_LE(m.TextWidth(font, CompactPath(m, font, text, 148)), 148) << text;
  }
  EXPECT_EQ(CompactPath(m, font, "abc", 10), "");  // not even "..." fits
}

TEST(ShadowLabel, SizesItselfToTextAndShadow) {
  TForm form("F");
  form.SetClientSize(400, 300);
  auto& label = form.Add<TShadowLabel>("L");
  label.Font().SetHeight(-16);
  label.SetCaption("Hello");
  // The shadow adds one pixel in each direction to the measured text.
  EXPECT_EQ(label.Width(), 5 * 10 + 1);
  EXPECT_EQ(label.Height(), 20 + 1);
  auto& bottom = form.Add<TShadowLabel>("B");
  bottom.SetAlign(TAlign::alBottom);
  bottom.SetCaption("x");
  EXPECT_EQ(bottom.Width(), 400);
  EXPECT_EQ(bottom.Top(), 300 - bottom.Height());
  bottom.Font().SetHeight(-40);
  // The font change alone resizes the label to 50 + 1 and moves it up to stay at the bottom edge.
  EXPECT_EQ(bottom.Height(), 51);
  EXPECT_EQ(bottom.Top(), 249);
}

TEST(Radio, OneCheckedPerParent) {
  TForm form("F");
  auto& a = form.Add<TRadioButton>("A");
  auto& b = form.Add<TRadioButton>("B");
  auto& other = form.Add<TPanel>("P").Add<TRadioButton>("C");
  a.SetChecked(true);
  other.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  // The panel is a separate parent, so its button keeps its state when A and B change.
  EXPECT_TRUE(other.Checked());
}

TEST(Notebook, PageChangeShowsOnePageAndFiresOnce) {
  TForm form("F");
  auto& book = form.Add<TNotebook>("N");
  for (int i = 0; i < 3; ++i) book.AddPage("p" + std::to_string(i));
  int fired = 0;
  book.OnPageChanged = [&] { ++fired; };
  book.SetPageIndex(2);
  book.SetPageIndex(2);
  book.SetPageIndex(7);
  // Choosing the current page again and choosing index 7 of three pages are both ignored.
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(book.Page(0).Visible());
  EXPECT_TRUE(book.Page(2).Visible());
}

TEST(Form, CloseQueryMayRefuse) {
  TForm form("F");
  bool allow = false;
  form.OnCloseQuery = [&](bool& can) { can = allow; };
  form.Close();
  EXPECT_FALSE(form.Closed());
  allow = true;
  form.Close();
  EXPECT_TRUE(form.Closed());
}

TEST(Measurer, FormMeasurerResizesLabels) {
  // Declared before the form, so it outlives the form that is given a pointer to it.
  struct Wide : TextMeasurer {
    int TextHeight(const TFont&) const override { return 10; }
    int TextWidth(const TFont&, std::string_view text) const override { return 100 * static_cast<int>(text.size()); }
  } wide;
  TForm form("F");
  auto& label = form.Add<TShadowLabel>("L");
  label.SetCaption("ab");
  EXPECT_EQ(label.Width(), 2 * 6 + 1);
  form.SetTextMeasurer(&wide);
  EXPECT_EQ(label.Width(), 201);
  EXPECT_EQ(label.Height(), 11);
  // A null measurer brings back the fixed metric: 2 * 6 + 1 = 13.
  form.SetTextMeasurer(nullptr);
  EXPECT_EQ(label.Width(), 13);
}

TEST(WrapText, BreaksAtBlanks) {
  TFont f;  // 13-pixel cell, 6 pixels a character
  // 45 pixels hold seven characters: "aaa bbb" takes 42, and the blank at the break is dropped.
  auto lines = WrapText(DefaultTextMeasurer(), f, "aaa bbb ccc", 45);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "aaa bbb");
  EXPECT_EQ(lines[1], "ccc");
}

}  // namespace
}  // namespace trevosa::ui
