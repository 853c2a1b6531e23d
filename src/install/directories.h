// Creating a directory with its missing parents, telling the caller which ones it created.
#pragma once

#include <functional>

#include "platform/file_system.h"

namespace trevosa::install {

using DirectoryCreated = std::function<void(const String& dir)>;

// A trailing backslash is dropped first. An empty path throws EInOutError "Unable to create
// directory"; a path of two characters or fewer, or one that exists, needs nothing. Otherwise
// the parent is made the same way, then dir itself. A directory that cannot be created is not
// reported (the result is false); created hears of each directory made, parents first.
bool CreateDirectoryWithParents(FileSystem& files, const String& dir, const DirectoryCreated& created);

}  // namespace trevosa::install
