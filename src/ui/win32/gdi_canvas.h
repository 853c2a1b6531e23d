// The canvas over a GDI device context: what the native view paints controls with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/canvas.h"

namespace trevosa::ui::win32 {

// The GDI description of a model font, turned by escapement tenths of a degree.
LOGFONTA LogFontOf(const TFont& font, int escapement = 0);

// The RGB colour GDI paints for c: system colours through GetSysColor.
COLORREF GdiColor(TColor c);

// A model bitmap as a top-down 32-bit DIB: the header and the pixels GDI takes.
struct Dib {
  explicit Dib(const TBitmap& bitmap);
  BITMAPINFO info{};
  std::vector<uint32_t> bits;
};

class GdiCanvas : public Canvas {
 public:
  // dc stays owned by the caller; width and height are the painted area.
  GdiCanvas(HDC dc, int width, int height);
  ~GdiCanvas() override;
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void FillRect(const TRect& r, TColor color) override;
  void FrameRect(const TRect& r, TColor color) override;
  void Line(int x0, int y0, int x1, int y1, TColor color) override;
  void SetTextAlign(TextAlign align) override;
  void SetBkModeTransparent(bool transparent) override;
  void OutputText(int x, int y, std::string_view text, const TFont& font, TColor color, int escapement) override;
  int TextHeight(std::string_view text, const TFont& font) override;
  void StretchDraw(const TRect& r, const TBitmap& bitmap) override;
  void Draw(int x, int y, const TBitmap& bitmap) override;

 private:
  HFONT MakeFont(const TFont& font, int escapement);

  HDC dc_;
  int width_, height_;
  int saved_;
};

}  // namespace trevosa::ui::win32
