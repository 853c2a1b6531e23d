// Every Windows service the program uses, as one bundle a back end provides.
#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/elevation.h"
#include "platform/file_system.h"
#include "platform/named_mutexes.h"
#include "platform/profile_store.h"
#include "platform/registry_store.h"
#include "platform/shell.h"

namespace trevosa {

struct Services {
  FileSystem& files;
  ProfileStore& profiles;
  RegistryStore& registry;
  Shell& shell;
  Clock& clock;
  Dialogs& dialogs;
  NamedMutexes& mutexes;
  Elevation& elevation;
};

}  // namespace trevosa
