// Starts another program with an argument vector (no shell, so no argument is ever read as a
// command) and waits for it.
#pragma once

#include <string>
#include <vector>

namespace trevosa::tool {

// Gives the program's exit code, or -1 when it could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace trevosa::tool
