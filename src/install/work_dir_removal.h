// Removal of the work directory after the finish action's programs have run.
#pragma once

#include "platform/services.h"

namespace trevosa::install {

// Deletes dir with its files and subdirectories, read-only ones included; what cannot be
// deleted stays, unreported. A drive root is left alone.
void RemoveWorkDirTree(Services& services, const String& dir);

}  // namespace trevosa::install
