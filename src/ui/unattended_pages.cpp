// An unattended run: the wizard's pages passed with their defaults through the window's own
// handlers, so the same checks run as for a user's clicks.
#include "ui/display_screen.h"

namespace trevosa::ui {

void TDisplayScreen::PassPagesUnattended() {
  if (state_.UninstallMode) {
    if (Remove->Visible()) removeClick();
    if (!state_.RunCompleted) state_.RunFailed = true;
    Close();
    return;
  }
  // Each page is left once; a page that stays after its button refused, or an install that
  // ended in an error, ends the run as a failure.
  for (int page = Notebook1->PageIndex(); !Closed(); page = Notebook1->PageIndex()) {
    switch (page) {
      case kLicensePage: acceptClick(); break;
      case kFinishedPage: Finished1Click(); return;
      case kInstallPage: break;
      default: Next1Click(); break;
    }
    if (Notebook1->PageIndex() == page) {
      state_.RunFailed = true;
      Close();
      return;
    }
  }
}

}  // namespace trevosa::ui
