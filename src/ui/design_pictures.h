// The pictures that are part of the setup window's own design, drawn in code.
#pragma once

#include "ui/picture.h"

namespace trevosa::ui {

// A 16 x 16 round mark: red for a pending step, green for the step being worked on.
TBitmap PendingStepMark();
TBitmap ActiveStepMark();
// The side picture of the wizard pages: a vertical blend from teal to navy.
TBitmap SidePicture();
// The backdrop's design picture (shown only by the two picture effects).
TBitmap BackdropPicture();

}  // namespace trevosa::ui
