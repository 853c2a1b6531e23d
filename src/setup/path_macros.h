// Directory words of file-list lines, and path tokens of single configured paths.
#pragma once

#include <array>

#include "base/text.h"

namespace trevosa {

// Which directory a macro or token stands for.
enum class MacroDir { InstallDir, ProgramFiles, Windows, System, System32, Fonts, Root };

struct PathMacro {
  const char* word;
  MacroDir dir;
};

struct PathToken {
  const char* token;
  MacroDir dir;
};

inline constexpr std::array<PathMacro, 7> kPathMacros{{
    {"Installation Directory", MacroDir::InstallDir},
    {"Program Files", MacroDir::ProgramFiles},
    {"Windows", MacroDir::Windows},
    {"System", MacroDir::System},
    {"System32", MacroDir::System32},
    {"Fonts", MacroDir::Fonts},
    {"Root", MacroDir::Root},
}};

// Tried in this order; "<Windows>\" comes before the longer tokens that begin with it.
inline constexpr std::array<PathToken, 7> kPathTokens{{
    {"<InstallDir>\\", MacroDir::InstallDir},
    {"<ProgramFiles>\\", MacroDir::ProgramFiles},
    {"<Windows>\\", MacroDir::Windows},
    {"<Windows>\\System\\", MacroDir::System},
    {"<Windows>\\System32\\", MacroDir::System32},
    {"<Windows>\\Fonts", MacroDir::Fonts},
    {"<Root>\\", MacroDir::Root},
}};

// Whether the directory is shared by every user of the computer (all but the installation
// directory): only an administrator may write there, so a per-user install never does.
constexpr bool IsMachineWide(MacroDir dir) { return dir != MacroDir::InstallDir; }

// The directory, with trailing backslash, for D (install_dir), W (windows_dir, without
// trailing backslash) and R (the first three characters of W).
String MacroDirectory(MacroDir dir, const String& install_dir, const String& windows_dir);

}  // namespace trevosa
