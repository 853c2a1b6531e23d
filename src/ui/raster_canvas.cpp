/*
 * Draws into an in-memory bitmap, turning the colours of rectangles, lines and text to plain RGB
 * on the way in. Shapes and bitmaps become pixels at once, while each text call appends a run to a
 * list and leaves the pixels untouched, so the full picture is the two taken together. Alignment
 * and background mode are state: they are copied into a run when it is recorded, so they must be
 * set before the text call and later changes do not reach earlier runs.
 */
#include "ui/raster_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "ui/text_metric.h"

namespace trevosa::ui {

RasterCanvas::RasterCanvas(int width, int height, TColor fill) : pixels_(width, height, fill) {}

void RasterCanvas::FillRect(const TRect& r, TColor color) {
  pixels_.FillRect(r.left, r.top, r.right, r.bottom, ColorToRGB(color));
}

void RasterCanvas::FrameRect(const TRect& r, TColor color) {
  // Without this test an empty rectangle would still paint, because the strips below are one pixel
  // wide whatever the size.
  if (r.right <= r.left || r.bottom <= r.top) return;
  FillRect({r.left, r.top, r.right, r.top + 1}, color);
  FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
  FillRect({r.left, r.top, r.left + 1, r.bottom}, color);
  FillRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

// Bresenham from the start point, stopping before the end point.
void RasterCanvas::Line(int x0, int y0, int x1, int y1, TColor color) {
  TColor rgb = ColorToRGB(color);
  // Widened to 64 bits first, as the distance between two far-apart ints can exceed an int.
  long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = std::llabs(static_cast<long long>(y1) - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long err = dx - dy;
  long long x = x0, y = y0;
  // Only the part inside the canvas can paint; a line far outside ends early.
  long long steps = std::max(dx, dy);
  for (long long i = 0; i < steps; ++i) {
    if (x >= 0 && y >= 0 && x < Width() && y < Height())
      pixels_.SetPixel(static_cast<int>(x), static_cast<int>(y), rgb);
    long long e2 = 2 * err;
    // Both tests use the error from before the step, so one pass can move along both axes. From
    // (0, 0) to (4, 2) the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
    // Only level and upright lines leave early: past the far edge in their direction they cannot
    // come back. Slanted lines run through all their steps.
    if ((sx > 0 ? x >= Width() : x < 0) && dy == 0) break;
    if ((sy > 0 ? y >= Height() : y < 0) && dx == 0) break;
  }
}

void RasterCanvas::OutputText(int x, int y, std::string_view text, const TFont& font, TColor color,
                           int escapement) {
  if (text.empty()) return;
  TextRun run;
  run.x = x, run.y = y, run.align = align_, run.transparent = transparent_;
  run.color = ColorToRGB(color);
  run.escapement = escapement;
  run.font_name = font.Name();
  run.font_height = font.Height();
  run.text = String(text);
  runs_.push_back(std::move(run));
}

int RasterCanvas::TextHeight(std::string_view, const TFont& font) { return FixedTextHeight(font); }

// Nearest neighbour: destination pixel i of n takes source pixel i * source size / n.
void RasterCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
  int w = r.Width(), h = r.Height();
  if (bitmap.Empty() || w <= 0 || h <= 0) return;
  // The loops cover only the visible part, but source pixels are still counted from the unclipped
  // corner. With r from -10 to 10 and a bitmap 10 wide, x = 0 takes source column 10 * 10 / 20 =
  // 5.
  int top = std::max(r.top, 0), bottom = std::min(r.bottom, Height());
  int left = std::max(r.left, 0), right = std::min(r.right, Width());
  for (int y = top; y < bottom; ++y) {
    int sy = static_cast<int>(static_cast<long long>(y - r.top) * bitmap.Height() / h);
    for (int x = left; x < right; ++x) {
      int sx = static_cast<int>(static_cast<long long>(x - r.left) * bitmap.Width() / w);
      pixels_.SetPixel(x, y, bitmap.Pixel(sx, sy));
    }
  }
}

void RasterCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  int top = std::max(y, 0), bottom = std::min<long long>(static_cast<long long>(y) + bitmap.Height(), Height());
  int left = std::max(x, 0), right = std::min<long long>(static_cast<long long>(x) + bitmap.Width(), Width());
  for (int py = top; py < bottom; ++py)
    for (int px = left; px < right; ++px) pixels_.SetPixel(px, py, bitmap.Pixel(px - x, py - y));
}

}  // namespace trevosa::ui
