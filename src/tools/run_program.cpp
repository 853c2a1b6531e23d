/*
 * Starts a program by its argument vector, waits for it and returns its exit code; Windows needs
 * each argument quoted first, while elsewhere the vector is passed on as it is.
 */
#include "tools/run_program.h"

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace trevosa::tool {

int RunProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
#ifdef _WIN32
  // The C runtime joins the arguments into one command line: quote each of them.
  std::vector<std::string> quoted;
  for (const auto& a : argv) {
    std::string q = "\"";
    size_t slashes = 0;
    for (char c : a) {
      if (c == '\\') {
        ++slashes;
      } else {
        // The backslashes before a quote are already copied once, so as many again plus one are
        // added: a\"b becomes a\\\"b.
        if (c == '"') q.append(slashes + 1, '\\');
        slashes = 0;
      }
      q += c;
    }
    // Backslashes at the end are doubled, or the last would escape the closing quote.
    q.append(slashes, '\\');
    quoted.push_back(q + "\"");
  }
  for (size_t i = 0; i < quoted.size(); ++i) args[i] = const_cast<char*>(quoted[i].c_str());
  intptr_t code = _spawnvp(_P_WAIT, argv[0].c_str(), args.data());
  return code < 0 ? -1 : static_cast<int>(code);
#else
  pid_t pid;
  if (posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}

}  // namespace trevosa::tool
