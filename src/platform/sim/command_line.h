// How the simulated machine reads a command line it is asked to start (a registered
// UninstallString, a program run and waited for), as CommandLineToArgvW and the C runtime
// read it on Windows: the program path, in double quotes or up to the first blank; then the
// arguments, separated by blanks (spaces and tabs) outside double quotes. A double quote
// switches quoting on and off and is not kept; 2n backslashes before one give n backslashes,
// 2n+1 give n and a literal double quote; other backslashes are kept as they are; inside
// quotes, two double quotes give one literal. Runs of blanks separate no more than one does,
// so blanks doubled or at the end of an unquoted title are lost.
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
