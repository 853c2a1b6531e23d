/*
 * Converts between a font's stored pixel height and its size in points, and runs the owner's
 * change callback after each setter, even when the value is unchanged.
 */
#include "ui/font.h"

#include <limits>

namespace trevosa::ui {

namespace {

// -x without overflow for the one value that has no negative.
int Negate(int x) { return x == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -x; }

}  // namespace

String FontStylesText(TFontStyles styles) {
  String text;
  if (styles & fsBold) text += "fsBold,";
  if (styles & fsItalic) text += "fsItalic,";
  if (styles & fsUnderline) text += "fsUnderline,";
  if (styles & fsStrikeOut) text += "fsStrikeOut,";
  return text;
}

// The default height -11 at 96 pixels per inch gives 11 * 72 / 96 = 8.25, rounded to 8 points.
int TFont::Size() const { return Negate(MulDiv(height_, 72, pixels_per_inch_)); }

void TFont::SetName(const String& name) {
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  height_ = height;
  Changed();
}

// 8 points at 96 pixels per inch is 10.67, rounded to 11 and stored as -11.
void TFont::SetSize(int points) { SetHeight(Negate(MulDiv(points, pixels_per_inch_, 72))); }

void TFont::SetPixelsPerInch(int ppi) {
  pixels_per_inch_ = ppi;
  Changed();
}

void TFont::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  style_ = style;
  Changed();
}

}  // namespace trevosa::ui
