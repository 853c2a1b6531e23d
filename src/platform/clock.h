#pragma once

#include "platform/file_system.h"

namespace trevosa {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  // Waits, for a retry that gives another program time to let go of a file.
  virtual void Wait(int milliseconds) = 0;
};

}  // namespace trevosa
