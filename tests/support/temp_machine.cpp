#include "support/temp_machine.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace trevosa::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = fs::temp_directory_path() /
          ("trevosa-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files are kept by the machine itself, so the host folder can be removed as is.
  fs::remove_all(path_, ec);
}

TempMachine::TempMachine(const sim::MachineLayout& layout) {
  sim::SimMachine::Init(dir_.path() / "machine", layout);
  machine_ = std::make_unique<sim::SimMachine>(dir_.path() / "machine");
}

fs::path SourcePath(const std::string& relative) {
  const char* root = std::getenv("TREVOSA_SOURCE_DIR");
  return fs::path(root ? root : ".") / relative;
}

}  // namespace trevosa::test
