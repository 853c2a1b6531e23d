// The state of a control tree as stable text, one line per control, children indented by
// two blanks under their parent:
//   Name Kind visible=1 enabled=1 bounds=left,top,width,height [align=alX] caption="..." key=value...
// followed by one "timer Name enabled=0 interval=1000" line per timer of a form.
// Strings are quoted with \" \\ and \xHH escapes, colours written as $00BBGGRR.
#pragma once

#include "ui/control.h"

namespace trevosa::ui::headless {

String DumpControls(const TControl& root);
// The same for what a user sees: hidden controls are left out with everything inside them.
String DumpShowingControls(const TControl& root);
// The line of one control, without indentation.
String DumpLine(const TControl& control);

}  // namespace trevosa::ui::headless
