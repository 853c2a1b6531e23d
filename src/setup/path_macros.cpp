#include "setup/path_macros.h"

namespace trevosa {

String MacroDirectory(MacroDir dir, const String& install_dir, const String& windows_dir) {
  const String root = windows_dir.substr(0, 3);
  switch (dir) {
    // Returned unchanged, so install_dir must already end in a backslash.
    case MacroDir::InstallDir: return install_dir;
    case MacroDir::ProgramFiles: return root + "Program Files\\";
    case MacroDir::Windows: return windows_dir + "\\";
    case MacroDir::System: return windows_dir + "\\System\\";
    case MacroDir::System32: return windows_dir + "\\System32\\";
    case MacroDir::Fonts: return windows_dir + "\\Fonts\\";
    case MacroDir::Root: return root;
  }
  return install_dir;
}

}  // namespace trevosa
