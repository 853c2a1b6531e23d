/*
 * Draws the window's built-in pictures pixel by pixel, through one helper for round marks and one
 * for vertical blends.
 */
#include "ui/design_pictures.h"

#include "ui/grad_pan.h"

namespace trevosa::ui {

namespace {

TBitmap RoundMark(TColor fill) {
  TBitmap b(16, 16, clWhite);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Doubled coordinates put the centre between pixels 7 and 8, which become -1 and 1.
      int dx = 2 * x - 15, dy = 2 * y - 15;
      int d = dx * dx + dy * dy;
      if (d <= 13 * 13) b.SetPixel(x, y, d >= 11 * 11 ? clBlack : fill);
    }
  return b;
}

TBitmap VerticalBlend(int width, int height, TColor top, TColor bottom) {
  TBitmap b(width, height);
  TColorTable table = BuildColorTable(top, bottom);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, table[static_cast<size_t>(y * 100 / height)]);
  return b;
}

}  // namespace

TBitmap PendingStepMark() { return RoundMark(clRed); }
TBitmap ActiveStepMark() { return RoundMark(clLime); }
TBitmap SidePicture() { return VerticalBlend(16, 64, clTeal, clNavy); }
TBitmap BackdropPicture() { return VerticalBlend(64, 64, clNavy, clBlack); }

}  // namespace trevosa::ui
