#include "app/windowless_front_end.h"

#include "ui/form.h"

namespace trevosa::app {

void WindowlessFrontEnd::Show(ui::TForm& form) {
  if (form.OnShow) form.OnShow();
  while (!form.Closed()) {
    if (form.FireEnabledTimers()) continue;
    stalled_ = true;
    form.Close();
    return;  // also when the form refused to close: nobody is there to close it later
  }
}

}  // namespace trevosa::app
