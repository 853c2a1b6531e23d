// What the install steps show while they work: the progress bar, the status label and the
// message pump of the setup window, and the run log. The defaults show nothing, for runs
// without a window.
#pragma once

#include "base/text.h"

namespace trevosa::install {

class RunDisplay {
 public:
  virtual ~RunDisplay() = default;
  // Lets pending window messages run so that the window repaints.
  virtual void Pump() {}
  // Moves the progress bar on by one.
  virtual void Advance() {}
  // The status line of the current phase (Label2 of the install page).
  virtual void SetStatus(const String&) {}
  // One line for the run log: what a step wrote, skipped or erased.
  virtual void Note(const String&) {}
};

}  // namespace trevosa::install
