// The drawing surface painting code works on: the subset of GDI the controls use. Brush and
// pen colours go through ColorToRGB, so system colours paint their real colour.
#pragma once

#include <string_view>

#include "ui/color.h"
#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/picture.h"

namespace trevosa::ui {

// Horizontal text alignment at the reference point; the vertical reference is always the top.
enum class TextAlign { Left, Right, Center };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Fills the rectangle, right and bottom excluded, with a solid brush; an empty or inverted
  // rectangle paints nothing.
  virtual void FillRect(const TRect& r, TColor color) = 0;
  // A one-pixel frame just inside the rectangle.
  virtual void FrameRect(const TRect& r, TColor color) = 0;
  // MoveTo(x0, y0), LineTo(x1, y1) with a solid one-pixel pen: the end point is not painted.
  virtual void Line(int x0, int y0, int x1, int y1, TColor color) = 0;
  virtual void SetTextAlign(TextAlign align) = 0;
  virtual void SetBkModeTransparent(bool transparent) = 0;
  // Text at (x, y) in the given font and colour; escapement in tenths of a degree
  // counter-clockwise (0, 900 or 2700).
  virtual void OutputText(int x, int y, std::string_view text, const TFont& font, TColor color,
                       int escapement) = 0;
  virtual int TextHeight(std::string_view text, const TFont& font) = 0;
  // The bitmap scaled into the rectangle.
  virtual void StretchDraw(const TRect& r, const TBitmap& bitmap) = 0;
  // The bitmap unscaled with its top-left corner at (x, y), clipped at the canvas edges.
  virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;
};

}  // namespace trevosa::ui
