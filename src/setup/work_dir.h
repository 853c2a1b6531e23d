// The work folder an install expands its payload into: "<Windows>\Temp\trevosa_hhnnss", named
// after the start time.
#pragma once

#include "platform/file_system.h"

namespace trevosa {

// Creates the folder proposed (a path with or without a trailing backslash) or, when that name
// is taken, the first free one of proposed_2, proposed_3, ... A folder that is there belongs to
// another run, one started in the same second included: it is never used, since its run
// removes it when it ends. Whether a name is free is what the create itself says
// (CreateDirectory fails with "already exists"), never a look beforehand. Gives the folder
// made, with a trailing backslash. Throws EInOutError when no folder can be made (its parent
// is missing, access is denied, every name is taken).
String CreateWorkDir(FileSystem& files, const String& proposed);

}  // namespace trevosa
