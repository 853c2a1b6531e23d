// The files of the machine this program runs on, for tools that work on host folders.
// On Windows these are the real Win32 files; elsewhere "\" in a path is read as the host's
// separator, so archive names like "sub\file.txt" land in sub-folders.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace trevosa {

std::unique_ptr<FileSystem> OpenHostFileSystem();

}  // namespace trevosa
