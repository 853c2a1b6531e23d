#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/command.h"

namespace trevosa::tool {

static std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

bool RegisterCommand(const Command& command) {
  Commands()[command.name] = command;
  return true;
}

int UsageError(const std::string& name) {
  std::fprintf(stderr, "usage:\n");
  for (const auto& [key, command] : Commands())
    if (name.empty() || key == name) std::fprintf(stderr, "  trevosa %s\n", command.usage);
  return 2;
}

}  // namespace trevosa::tool

int main(int argc, char** argv) {
  using namespace trevosa::tool;
  if (argc < 2) return UsageError("");
  auto it = Commands().find(argv[1]);
  if (it == Commands().end()) return UsageError("");
  std::vector<std::string> args(argv + 2, argv + argc);
  return it->second.run(args);
}
