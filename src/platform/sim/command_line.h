// How the simulated machine reads a command line it is asked to start (a registered
// UninstallString, a program run and waited for): the program path, in double quotes or up to
// the first blank, and the arguments after it, split at blanks.
#pragma once

#include <vector>

#include "base/text.h"

namespace trevosa::sim {

struct CommandLine {
  String program;
  std::vector<String> args;
};

CommandLine SplitCommandLine(const String& command);

}  // namespace trevosa::sim
