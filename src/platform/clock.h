#pragma once

#include "platform/file_system.h"

namespace trevosa {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
};

}  // namespace trevosa
