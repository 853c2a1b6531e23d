// The uninstaller's status line painted through GDI with the system's fonts (under Wine): a
// path too long for its label is shortened in its middle and no pixel of it lands right of the
// label, where the page's buttons are.
#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/label.h"
#include "ui/win32/control_painter.h"
#include "ui/win32/font_cache.h"
#include "ui/win32/gdi_paint.h"

namespace trevosa::ui::win32 {
namespace {

constexpr int kLeft = 8, kTop = 104, kWidth = 148, kHeight = 13;

// The rightmost column in the label's rows that holds a pixel of text (black on white), or -1.
int RightmostInk(const TBitmap& bitmap) {
  int rightmost = -1;
  for (int y = kTop; y < kTop + kHeight; ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Pixel(x, y) != clWhite) rightmost = std::max(rightmost, x);
  return rightmost;
}

TBitmap PaintStatus(bool path_ellipsis, const String& caption) {
  TForm form("Uninstaller");
  form.SetBounds(0, 0, 335, 125);
  TLabel& status = form.Add<TLabel>("StatusLine");
  status.Font().SetName("MS Sans Serif");
  status.Font().SetHeight(-11);
  status.Font().SetColor(clBlack);
  status.SetTransparent(true);
  status.SetAutoSize(false);
  status.SetPathEllipsis(path_ellipsis);
  status.SetBounds(kLeft, kTop, kWidth, kHeight);
  status.SetCaption(caption);
  FontCache fonts;
  GdiTextMeasurer measurer(fonts);
  return PaintWithGdi(form.Width(), form.Height(), [&](Canvas& canvas) {
    canvas.FillRect({0, 0, form.Width(), form.Height()}, clWhite);
    PaintLabel(status, canvas, measurer);
  });
}

TEST(StatusLine, ALongPathStaysInsideItsLabel) {
  const String removing = "Removing C:\\Program Files\\Orbit Labs\\Orbit Notes\\Documentation\\Guides\\";
  const int unshortened = RightmostInk(PaintStatus(false, removing));
  ASSERT_GE(unshortened, kLeft + kWidth) << "the path is long enough to run past the label";
  const int shortened = RightmostInk(PaintStatus(true, removing));
  EXPECT_GT(shortened, kLeft);
  EXPECT_LT(shortened, kLeft + kWidth);
  // A short text is painted whole.
  EXPECT_EQ(RightmostInk(PaintStatus(true, "Deleteing readme.txt")),
            RightmostInk(PaintStatus(false, "Deleteing readme.txt")));
}

}  // namespace
}  // namespace trevosa::ui::win32
