/*
 * Compares a test's output with a stored file, byte for byte, or stores the output when the
 * environment asks for it. The whole texts decide whether the test fails; the split into lines
 * serves only the failure message.
 */
#include "support/golden_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/temp_machine.h"

namespace trevosa::test {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline, so texts that differ only in a final newline still fail but list no
  // line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first few lines where the two texts part, in a diff-like form.
std::string FirstDifferences(const std::string& expected, const std::string& actual) {
  const auto e = Lines(expected), a = Lines(actual);
  std::string out;
  int shown = 0;
  // Lines are paired by number, so one inserted line makes the later ones differ too; the limit of
  // 12 keeps the message short.
  for (size_t i = 0; i < std::max(e.size(), a.size()) && shown < 12; ++i) {
    const std::string* el = i < e.size() ? &e[i] : nullptr;
    const std::string* al = i < a.size() ? &a[i] : nullptr;
    if (el && al && *el == *al) continue;
    out += "line " + std::to_string(i + 1) + ":\n";
    if (el) out += "  golden: " + *el + "\n";
    if (al) out += "  actual: " + *al + "\n";
    ++shown;
  }
  return out;
}

}  // namespace

void ExpectMatchesGolden(const std::string& actual, const std::string& relative) {
  const fs::path path = SourcePath("tests/data/" + relative);
  if (const char* update = std::getenv("TREVOSA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  // ASSERT_TRUE returns from this function only; the calling test goes on after the failure.
  ASSERT_TRUE(in) << "missing golden file " << path << " (TREVOSA_UPDATE_GOLDEN=1 writes it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return;
  const fs::path kept = fs::current_path() / (path.filename().string() + ".actual");
  std::ofstream(kept, std::ios::binary) << actual;
  ADD_FAILURE() << "differs from golden file " << path << "; the output is in " << kept << "\n"
                << FirstDifferences(expected.str(), actual);
}

}  // namespace trevosa::test
