// Runs the native trevosa tool as a user would, from a shell, and collects what it printed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace trevosa::test {

struct ToolRun {
  int exit_code;
  std::string out, err;
};

// The built tool, or nothing when it is not there (the Windows test builds run no native tool).
std::optional<std::filesystem::path> TrevosaTool();

// Runs "trevosa ARGS" through the shell (args are pasted in as they stand); output files go to
// scratch_dir.
ToolRun RunTrevosa(const std::filesystem::path& tool, const std::string& args,
                   const std::filesystem::path& scratch_dir);

// The bytes of a host file; empty when it cannot be read.
std::string ReadHostBytes(const std::filesystem::path& path);

}  // namespace trevosa::test
