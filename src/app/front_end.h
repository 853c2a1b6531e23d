// What the program needs from the front end that shows its windows: the Win32 windows of
// setup.exe, or the scripted headless model of the Linux program.
#pragma once

#include "base/text.h"

namespace trevosa::ui {
class TForm;
}

namespace trevosa::app {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // The text the platform shows for the program (its task-bar entry).
  virtual void SetApplicationTitle(const String& /*title*/) {}
  // Shows main_form (its view attached, maximised when its state says so), runs its OnShow,
  // and runs the message loop until the form is closed. Enabled timers fire after their
  // interval.
  virtual void Run(ui::TForm& main_form) = 0;
  // Shows form over the others (centred on the screen; the others take no input meanwhile),
  // runs its OnShow, runs a loop until form is closed, then removes its window.
  virtual void ShowModal(ui::TForm& form) = 0;
  // The text of /? : in a box, or on the console of a program that has one.
  virtual void ShowHelp(const String& text) = 0;
};

}  // namespace trevosa::app
