// The Finished page's button: the launch list, removal of the work directory, then the
// installed program, a restart or nothing, as chosen; then the window closes.
#pragma once

#include <functional>

#include "install/win_reboot.h"
#include "ui/display_screen.h"

namespace trevosa::install {

// Removes a directory with everything in it; failures are not reported.
using TreeRemover = std::function<void(Services& services, const String& dir)>;

// Hands file to the shell's default action, found in and started from directory.
void LaunchFile(Shell& shell, const String& file, const String& parameters, const String& directory,
                int show_mode);

void Finished1Click(ui::TDisplayScreen& screen, TWinReboot& reboot, const TreeRemover& remove_tree);

}  // namespace trevosa::install
