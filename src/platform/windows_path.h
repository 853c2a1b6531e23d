// Windows path rules, independent of the host: drive letters, separators, "." and "..".
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

namespace trevosa {

// The longest path a program without long-path support reaches: MAX_PATH less its closing NUL.
// The file calls refuse a longer one.
inline constexpr size_t kMaxPathLength = 259;
// The longest folder CreateDirectory makes: MAX_PATH less room for an 8.3 name and the NUL.
inline constexpr size_t kMaxFolderPathLength = 247;

struct WindowsPath {
  char drive = 0;                    // 'A'..'Z', upper case
  std::vector<String> components;    // without "." and ".."
};

// Resolves path against current_dir (a full path such as "C:\Work"); accepts "\" and "/".
// Gives nullopt for paths that cannot be resolved (UNC names, a ".." above the root,
// an unknown drive form).
std::optional<WindowsPath> ResolveWindowsPath(const String& path, const String& current_dir);
String FormatWindowsPath(const WindowsPath& path);  // "C:\A\B", or "C:\" for the root
// What GetFullPathName gives: the resolved path, with the trailing separator of path kept;
// path unchanged when it cannot be resolved.
String FullWindowsPath(const String& path, const String& current_dir);

// Whether name matches a Win32 wildcard pattern ('*' and '?'), without regard to case;
// "*.*" matches every name, also one without a dot.
bool MatchesWildcard(const String& name, const String& pattern);

// Whether name is a valid 8.3 name, as FAT would store it without a long name.
bool IsShortName(const String& name);
// The nth 8.3 alias Windows would give a long name: "Program Files", 1 -> "PROGRA~1".
String MakeShortName(const String& long_name, int n);

}  // namespace trevosa
