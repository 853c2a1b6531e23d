// TWinReboot: ends the Windows session. No properties, no state.
#pragma once

#include <cstdint>

#include "platform/shell.h"

namespace trevosa::install {

class TWinReboot {
 public:
  explicit TWinReboot(Shell& shell) : shell_(shell) {}
  // Asks Windows to end the session with the ExitWindowsEx flags (EWX_REBOOT: restart); true
  // when Windows accepted. The shutdown privilege is taken by the platform where the system
  // has one.
  bool Reboot(uint32_t flags) { return shell_.ExitWindows(flags); }

 private:
  Shell& shell_;
};

}  // namespace trevosa::install
