// What the native view paints itself: the background of the windows it draws (form, panels,
// gradient panels, pages, group boxes) and the controls without a window of their own
// (labels and shadowed labels), all through a Canvas in the parent window's coordinates.
#pragma once

#include "ui/canvas.h"
#include "ui/control.h"
#include "ui/label.h"
#include "ui/text_metric.h"

namespace trevosa::ui::win32 {

// The control's own area at (0, 0): gradient panels as they paint, panels with their bevels,
// group boxes with their etched frame and caption, anything else in its colour.
void PaintWindowBackground(const TControl& control, Canvas& canvas, const TextMeasurer& measurer);

// A label at its place in its parent: its colour unless transparent, then its text, one line
// or wrapped at blanks to its width, aligned as the label says. Shadowed labels paint their
// shadow copy first.
void PaintLabel(const TLabel& label, Canvas& canvas, const TextMeasurer& measurer);

}  // namespace trevosa::ui::win32
