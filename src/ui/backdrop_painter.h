// Paints the setup window's backdrop as it stands: the gradient panel, the four text lines
// with their shadows, and the logo (a bitmap logo itself; a GIF logo as its frame, the
// animation being the native view's).
#pragma once

#include "ui/canvas.h"
#include "ui/display_screen.h"

namespace trevosa::ui {

void PaintBackdrop(const TDisplayScreen& screen, Canvas& canvas);

// A shadowed label at its place: the shadow copy ShadowSize pixels towards ShadowPos in
// the shadow colour, then the text in the font colour. Text alignment follows the label's.
void PaintShadowLabel(const TShadowLabel& label, Canvas& canvas);

// An ordinary panel: its colour, then its outer and inner bevels (white and grey lines,
// BevelWidth deep, the inner one inside the border).
void PaintPanel(const TPanel& panel, Canvas& canvas);

}  // namespace trevosa::ui
