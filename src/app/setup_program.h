// The setup program, the same for setup.exe and the Linux program: program start, the setup
// window with its runs, shown by a front end, and the clean-up when the window is gone.
#pragma once

#include <vector>

#include "app/front_end.h"
#include "platform/services.h"

namespace trevosa::app {

// args: the command-line arguments, without the program name. program_file: the program's own
// file, where appended setup files are looked for (empty: setup.exe in the source directory,
// which is where the simulated machine's program lies). Returns the exit code of
// SetupExitCode (setup/run_state.h). The headless program adds its own: 1 the script ended
// while the program waited, 2 a script line a user could not do.
int RunSetupProgram(Services& services, FrontEnd& front, const std::vector<String>& args,
                    const String& program_file = String());

}  // namespace trevosa::app
