// Files in the Windows and system directories are shared by every program that installs them:
// each install counts its use under the SharedDLLs key (value name: the file's path, a
// REG_DWORD), and a removal deletes such a file only when its count falls to what it was
// before the install.
#pragma once

#include <optional>

#include "platform/registry_store.h"

namespace trevosa::install {

inline constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

std::optional<uint32_t> SharedUseCount(RegistryStore& registry, const String& path);
// Counts one more use of path. A file that was there without a count is in use by the program
// that put it there: its count starts at one. Gives the new count; throws ERegistryException
// when the count cannot be written.
uint32_t CountSharedUse(RegistryStore& registry, const String& path, bool was_there);
void SetSharedUseCount(RegistryStore& registry, const String& path, uint32_t count);

}  // namespace trevosa::install
