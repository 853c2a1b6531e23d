// A software canvas over a pixel buffer. Rectangles, lines and bitmaps are rasterised the
// way GDI does it; text is not rasterised but recorded as runs (position, alignment, colour,
// font, escapement, string), measured with the fixed text metric.
#pragma once

#include <vector>

#include "ui/canvas.h"

namespace trevosa::ui {

struct TextRun {
  int x = 0, y = 0;
  TextAlign align = TextAlign::Left;
  bool transparent = false;
  TColor color = clBlack;
  int escapement = 0;
  String font_name;
  int font_height = 0;
  String text;
};

class RasterCanvas : public Canvas {
 public:
  RasterCanvas(int width, int height, TColor fill = clBlack);
  int Width() const override { return pixels_.Width(); }
  int Height() const override { return pixels_.Height(); }
  void FillRect(const TRect& r, TColor color) override;
  void FrameRect(const TRect& r, TColor color) override;
  void Line(int x0, int y0, int x1, int y1, TColor color) override;
  void SetTextAlign(TextAlign align) override { align_ = align; }
  void SetBkModeTransparent(bool transparent) override { transparent_ = transparent; }
  void OutputText(int x, int y, std::string_view text, const TFont& font, TColor color,
               int escapement) override;
  int TextHeight(std::string_view text, const TFont& font) override;
  void StretchDraw(const TRect& r, const TBitmap& bitmap) override;
  void Draw(int x, int y, const TBitmap& bitmap) override;

  const TBitmap& Pixels() const { return pixels_; }
  const std::vector<TextRun>& TextRuns() const { return runs_; }

 private:
  TBitmap pixels_;
  std::vector<TextRun> runs_;
  TextAlign align_ = TextAlign::Left;
  bool transparent_ = false;
};

}  // namespace trevosa::ui
