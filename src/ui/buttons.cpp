/*
 * Checking a radio button unchecks its siblings through the same setter; their calls pass false,
 * so they go no further.
 */
#include "ui/buttons.h"

namespace trevosa::ui {

void TRadioButton::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  if (v && Parent()) {
    for (auto& sibling : Parent()->Children()) {
      auto* radio = dynamic_cast<TRadioButton*>(sibling.get());
      if (radio && radio != this) radio->SetChecked(false);
    }
  }
  Changed();
}

}  // namespace trevosa::ui
