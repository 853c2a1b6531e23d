// Small modal dialogs built in memory: a prompt, an optional edit field and a row of buttons.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

namespace trevosa {

struct DialogButton {
  String caption;
  int result;  // what the dialog gives when the button is pressed
};

struct DialogResult {
  int button;   // the result of the button pressed; the first button's own id when closed with Esc
  String text;  // the edit field's text
};

// Shows the dialog modally over the active window. With edit set, an edit field preset to
// *edit sits under the prompt.
DialogResult ShowDialogBox(const String& caption, const String& prompt, const std::optional<String>& edit,
                           const std::vector<DialogButton>& buttons, int cancel_result);

}  // namespace trevosa
