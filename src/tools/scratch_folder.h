// A private scratch folder below the host's temp folder, removed with everything in it when the
// object goes away.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace trevosa::tool {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0;; ++attempt) {
      path_ = fs::temp_directory_path() / (prefix + "-" + std::to_string(stamp) + "-" + std::to_string(attempt));
      if (fs::create_directories(path_)) break;  // false: the name was taken
    }
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace trevosa::tool
