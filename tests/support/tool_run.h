// Runs the native trevosa tool as a user would, from a shell, and collects what it printed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_machine.h"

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

// A test of the tool: skipped where the native tool is not built; Trevosa() runs it with a
// scratch folder of the test's own.
class TrevosaToolTest : public testing::Test {
 protected:
  void SetUp() override {
    auto tool = TrevosaTool();
    if (!tool) GTEST_SKIP() << "needs the native trevosa tool";
    tool_ = *tool;
  }
  ToolRun Trevosa(const std::string& args) { return RunTrevosa(tool_, args, dir_.path()); }

  TempDir dir_;
  std::filesystem::path tool_;
};

}  // namespace trevosa::test
