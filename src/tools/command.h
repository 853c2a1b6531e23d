// Sub-commands of the trevosa tool. Each lives in its own cmd_*.cpp and registers itself.
#pragma once

#include <string>
#include <vector>

namespace trevosa::tool {

// Exit codes: 0 success, 1 failure of the job, 2 usage error.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  const char* name;
  const char* usage;  // one line, without the program name: "list ARCHIVE [--json]"
  CommandFn run;
};

// Adds a command; returns true so it can initialise a static:
//   static const bool registered = RegisterCommand({"list", "list ARCHIVE [--json]", RunList});
bool RegisterCommand(const Command& command);

// Prints the usage of one command (or of all when name is empty) to stderr; gives 2.
int UsageError(const std::string& name);

}  // namespace trevosa::tool
