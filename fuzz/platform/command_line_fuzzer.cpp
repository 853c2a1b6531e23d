// A command line the simulated machine is asked to start (an UninstallString from the
// registry) split into program and arguments on any bytes: no read outside the text, and an
// argument list quoted back the way Windows quotes splits into the same arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/sim/command_line.h"

namespace {

// The quoting that CommandLineToArgvW undoes: backslashes doubled before a quote, quotes escaped.
trevosa::String Quoted(const trevosa::String& arg) {
  trevosa::String out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const trevosa::String command(reinterpret_cast<const char*>(data), size);
  const trevosa::sim::CommandLine line = trevosa::sim::SplitCommandLine(command);
  trevosa::String again = "setup.exe";
  for (const trevosa::String& arg : line.args) {
    if (arg.find('\0') != trevosa::String::npos) return 0;
    again += " " + Quoted(arg);
  }
  if (trevosa::sim::SplitCommandLine(again).args != line.args) std::abort();
  return 0;
}
