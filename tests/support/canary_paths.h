// Fuzz oracles over canary files: whether a path an input gives names a canary.
#pragma once

#include "platform/windows_path.h"

namespace trevosa::test {

// "X:\..." as a program takes it from a log, not relative to some current directory.
inline bool IsFullWindowsPath(const String& path) { return path.size() >= 3 && path[1] == ':' && path[2] == '\\'; }

// path resolved (".." and "." taken out) in upper case, to compare with a canary's; "?" when
// it does not resolve.
inline String ComparablePath(const String& path) {
  auto resolved = ResolveWindowsPath(path, "C:\\");
  return resolved ? UpperCaseAZ(FormatWindowsPath(*resolved)) : String("?");
}

}  // namespace trevosa::test
