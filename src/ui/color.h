// Colours as the window toolkit keeps them: 0x00BBGGRR for an RGB colour, or 0x80000000 plus
// a system colour index.
#pragma once

#include <cstdint>

namespace trevosa::ui {

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clTeal = 0x808000;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;

constexpr uint8_t RedOf(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GreenOf(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// The RGB colour a brush or pen of colour c paints: system colours are looked up in the
// classic Windows palette (an unknown index gives black); other values keep their three
// low bytes.
TColor ColorToRGB(TColor c);

// a * b / c rounded to the nearest integer, halves away from zero, like the Windows MulDiv:
// -1 when c is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);

}  // namespace trevosa::ui
