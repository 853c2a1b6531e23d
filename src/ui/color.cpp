/*
 * Resolves system colour indexes to RGB through a fixed table, and scales integers with rounding.
 */
#include "ui/color.h"

#include <cstdlib>
#include <limits>

namespace trevosa::ui {

namespace {

// GetSysColor values of the classic Windows scheme, indexes 0 (COLOR_SCROLLBAR) to 30.
constexpr TColor kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xD77800, 0xF0F0F0,
};

}  // namespace

TColor ColorToRGB(TColor c) {
  // The whole top byte must match: 0x8000000F is index 15 and gives 0xC8D0D4.
  if ((c & 0xFF000000) == clSystemColor) {
    TColor index = c & 0xFF;
    if (index < sizeof kSystemColors / sizeof kSystemColors[0]) return kSystemColors[index];
    return clBlack;
  }
  return c & 0xFFFFFF;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The 64-bit product of two ints cannot overflow.
  int64_t n = static_cast<int64_t>(a) * b;
  int64_t d = c;
  bool negative = (n < 0) != (d < 0);
  uint64_t un = static_cast<uint64_t>(n < 0 ? -n : n);
  uint64_t ud = static_cast<uint64_t>(d < 0 ? -d : d);
  // Half the divisor is added to the magnitude and the sign put back later, so halves move away
  // from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
  uint64_t q = (un + ud / 2) / ud;
  if (q > static_cast<uint64_t>(std::numeric_limits<int>::max())) return -1;
  int r = static_cast<int>(q);
  return negative ? -r : r;
}

}  // namespace trevosa::ui
