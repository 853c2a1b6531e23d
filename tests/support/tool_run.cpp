/*
 * Finds the built command line tool, runs it through the shell with its output sent to two files,
 * and reads those back with the exit code.
 */
#include "support/tool_run.h"

#include <cstdlib>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "platform/host_files.h"

namespace trevosa::test {

namespace fs = std::filesystem;

std::optional<fs::path> TrevosaTool() {
#ifdef _WIN32
  return std::nullopt;
#else
  const char* bin = std::getenv("TREVOSA_BINARY_DIR");
  fs::path tool = fs::path(bin ? bin : ".") / "src" / "tools" / "trevosa";
  if (!fs::exists(tool)) return std::nullopt;
  return tool;
#endif
}

ToolRun RunTrevosa(const fs::path& tool, const std::string& args, const fs::path& scratch_dir) {
  // The names are fixed, so each run in the same folder overwrites the output of the one before.
  fs::path out = scratch_dir / "tool.stdout", err = scratch_dir / "tool.stderr";
  std::string cmd = tool.string() + " " + args + " >" + out.string() + " 2>" + err.string();
  int status = std::system(cmd.c_str());
#ifdef _WIN32
  int code = status;
#else
  // POSIX system() gives a wait status, not the exit code: exit code 2 commonly arrives as 512. A
  // shell ended by a signal gives -1.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return {code, ReadHostBytes(out), ReadHostBytes(err)};
}

std::string ReadHostBytes(const fs::path& path) { return ReadHostFile(path).value_or(std::string()); }

}  // namespace trevosa::test
