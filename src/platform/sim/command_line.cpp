/*
 * Splits a command line in one pass from left to right: first the program, then one argument for
 * each turn of the outer loop.
 */
#include "platform/sim/command_line.h"

namespace trevosa::sim {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CommandLine SplitCommandLine(const String& command) {
  CommandLine line;
  size_t pos = 0;
  if (!command.empty() && command[0] == '"') {
    // Without a closing quote the whole rest is the program, and there are no arguments.
    const size_t close = command.find('"', 1);
    line.program = command.substr(1, close == String::npos ? String::npos : close - 1);
    pos = close == String::npos ? command.size() : close + 1;
  } else {
    while (pos < command.size() && !IsBlank(command[pos])) ++pos;
    line.program = command.substr(0, pos);
  }

  const size_t n = command.size();
  while (true) {
    while (pos < n && IsBlank(command[pos])) ++pos;
    if (pos >= n) break;
    String arg;
    bool quoted = false;
    while (pos < n && (quoted || !IsBlank(command[pos]))) {
      size_t backslashes = 0;
      while (pos < n && command[pos] == '\\') ++backslashes, ++pos;
      if (pos < n && command[pos] == '"') {
        // Three backslashes and a quote give one backslash and a literal quote; two and a quote
        // give one backslash and switch quoting.
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && pos + 1 < n && command[pos + 1] == '"') {
          arg += '"';
          ++pos;
        } else {
          quoted = !quoted;
        }
        ++pos;
      } else {
        arg.append(backslashes, '\\');
        // After backslashes the next character is left for the loop to test again, since an
        // unquoted blank there ends the argument.
        if (backslashes == 0) arg += command[pos++];
      }
    }
    line.args.push_back(arg);
  }
  return line;
}

}  // namespace trevosa::sim
