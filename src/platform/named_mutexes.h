// Named mutexes: a name that one program at a time holds on the machine (CreateMutexA with a
// name), for work that must not run twice at once.
#pragma once

#include <memory>

#include "base/text.h"

namespace trevosa {

// Holds its name until it is destroyed (CloseHandle).
class HeldMutex {
 public:
  virtual ~HeldMutex() = default;
};

class NamedMutexes {
 public:
  virtual ~NamedMutexes() = default;
  // Creates the mutex called name (names are compared with letter case, as Windows compares
  // object names) and holds it while the result lives. nullptr when a mutex of that name is
  // there already: another program holds it (ERROR_ALREADY_EXISTS). A mutex that cannot be
  // made for another reason gives a holder of nothing, so that the program goes on as it would
  // without one.
  virtual std::unique_ptr<HeldMutex> Claim(const String& name) = 0;
};

}  // namespace trevosa
