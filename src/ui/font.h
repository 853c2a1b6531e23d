// A font description as the controls keep it. Height is the stored size; Size (points) is
// derived from it through PixelsPerInch, so writing one keeps the other consistent:
//   Height = -MulDiv(Size, PixelsPerInch, 72),   Size = -MulDiv(Height, 72, PixelsPerInch).
// A negative height is the character height without internal leading.
#pragma once

#include <cstdint>
#include <functional>

#include "base/text.h"
#include "ui/color.h"

namespace trevosa::ui {

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

String FontStylesText(TFontStyles styles);  // "fsBold,fsItalic," as written in install.cfg

class TFont {
 public:
  TFont() = default;
  // Copies the description, not the change notification.
  TFont(const TFont& other) { CopyValues(other); }
  TFont& operator=(const TFont& other) {
    CopyValues(other);
    Changed();
    return *this;
  }

  const String& Name() const { return name_; }
  int Height() const { return height_; }
  int Size() const;
  int PixelsPerInch() const { return pixels_per_inch_; }
  TColor Color() const { return color_; }
  TFontStyles Style() const { return style_; }

  void SetName(const String& name);
  void SetHeight(int height);
  void SetSize(int points);
  // Only changes how Size and Height convert into each other; the height stays.
  void SetPixelsPerInch(int ppi);
  void SetColor(TColor color);
  void SetStyle(TFontStyles style);

  // Called after every change; set by the control that owns the font.
  void SetOnChange(std::function<void()> on_change) { on_change_ = std::move(on_change); }

  static constexpr int kScreenPixelsPerInch = 96;

 private:
  void CopyValues(const TFont& o) {
    name_ = o.name_;
    height_ = o.height_;
    pixels_per_inch_ = o.pixels_per_inch_;
    color_ = o.color_;
    style_ = o.style_;
  }
  void Changed() {
    if (on_change_) on_change_();
  }

  String name_ = "MS Sans Serif";
  int height_ = -11;
  int pixels_per_inch_ = kScreenPixelsPerInch;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  std::function<void()> on_change_;
};

}  // namespace trevosa::ui
