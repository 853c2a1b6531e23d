/*
 * Derives text sizes from the font height alone, width being built on height, without asking a
 * device.
 */
#include "ui/text_metric.h"

#include <algorithm>
#include <cstdint>

namespace trevosa::ui {

namespace {
constexpr int64_t kMaxHeight = 16384;
}

int FixedTextHeight(const TFont& font) {
  int64_t h = font.Height();
  if (h == 0) return 16;
  if (h > 0) return static_cast<int>(std::min(h, kMaxHeight));
  // Negated in 64 bits, where even the smallest int has a positive counterpart. A height of -16
  // gives 16 + 4 = 20.
  int64_t em = std::min(-h, kMaxHeight);
  return static_cast<int>(em + em / 4);
}

int FixedTextWidth(const TFont& font, std::string_view text) {
  int64_t advance = std::max(1, FixedTextHeight(font) / 2);
  int64_t width = advance * static_cast<int64_t>(text.size());
  return static_cast<int>(std::min<int64_t>(width, 1 << 30));
}

}  // namespace trevosa::ui

namespace trevosa::ui {

const TextMeasurer& DefaultTextMeasurer() {
  static const FixedTextMeasurer measurer;
  return measurer;
}

}  // namespace trevosa::ui
