// The front end of /VERYSILENT: no window at all. Forms live only in the model; OnShow runs
// and their timers fire one after the other. Nothing may wait for a user: a form that would
// (no timer left, not closed) is closed, and the run counts as stalled.
#pragma once

#include "app/front_end.h"

namespace trevosa::app {

class WindowlessFrontEnd : public FrontEnd {
 public:
  void Run(ui::TForm& main_form) override { Show(main_form); }
  void ShowModal(ui::TForm& form) override { Show(form); }
  // /? is answered before any front end is chosen; here there is nowhere to show it.
  void ShowHelp(const String&) override {}

  // Whether a form waited for a user and was closed for it.
  bool Stalled() const { return stalled_; }

 private:
  void Show(ui::TForm& form);
  bool stalled_ = false;
};

}  // namespace trevosa::app
