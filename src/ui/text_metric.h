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
