#include "platform/sim/command_line.h"

#include <sstream>

namespace trevosa::sim {

CommandLine SplitCommandLine(const String& command) {
  CommandLine line;
  size_t pos = 0;
  if (!command.empty() && command[0] == '"') {
    const size_t close = command.find('"', 1);
    line.program = command.substr(1, close == String::npos ? String::npos : close - 1);
    pos = close == String::npos ? command.size() : close + 1;
  } else {
    pos = command.find(' ');
    line.program = command.substr(0, pos);
  }
  std::istringstream rest(pos < command.size() ? command.substr(pos) : String());
  for (String word; rest >> word;) line.args.push_back(word);
  return line;
}

}  // namespace trevosa::sim
