// Rectangles and alignment of controls, in pixels of the parent's client area.
#pragma once

namespace trevosa::ui {

// Left, top, right and bottom; right and bottom lie just outside, as in Win32.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TRect&) const = default;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

const char* AlignName(TAlign align);
const char* AlignmentName(TAlignment alignment);

}  // namespace trevosa::ui
