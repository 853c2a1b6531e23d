// The files of the machine this program runs on, for tools that work on host folders.
// On Windows these are the real Win32 files; elsewhere "\" in a path is read as the host's
// separator, so archive names like "sub\file.txt" land in sub-folders.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace trevosa {

std::unique_ptr<FileSystem> OpenHostFileSystem();

// The whole bytes of a host file; nothing when it cannot be opened.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path);

}  // namespace trevosa
