// The fixed text metric the portable model uses to size labels and place captions, so that
// layouts are the same on every machine:
//   cell height  = -Height + (-Height) / 4   for a negative font height (a quarter of
//                                             internal leading on top of the characters),
//                = Height                    for a positive one (it already is the cell),
//                = 16                        for 0 (the toolkit's default font);
//   the magnitude of Height is first clamped to 16384;
//   every byte of text advances by max(1, cell height / 2) pixels; a line is one cell high.
// Face name, style and pitch play no part.
#pragma once

#include <string_view>

#include "ui/font.h"

namespace trevosa::ui {

int FixedTextHeight(const TFont& font);
int FixedTextWidth(const TFont& font, std::string_view text);

}  // namespace trevosa::ui

namespace trevosa::ui {

// How controls that size themselves to their text measure it. A native view may install
// one that asks the real fonts; the default is the fixed metric above.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual int TextHeight(const TFont& font) const = 0;
  virtual int TextWidth(const TFont& font, std::string_view text) const = 0;
};

class FixedTextMeasurer : public TextMeasurer {
 public:
  int TextHeight(const TFont& font) const override { return FixedTextHeight(font); }
  int TextWidth(const TFont& font, std::string_view text) const override { return FixedTextWidth(font, text); }
};

const TextMeasurer& DefaultTextMeasurer();

}  // namespace trevosa::ui
