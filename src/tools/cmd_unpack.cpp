// trevosa unpack SETDIR DIR [--base disk] [--key K]
// Expands a segment set into a host folder the way the setup program's bootstrap places its
// files: each file goes to its archive's template directory, drive letter dropped, under DIR.
// Never asks: a missing or wrong segment prints the box's text and ends the run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "author/segment_unpack.h"
#include "platform/host_files.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

struct Options {
  std::string set_dir, out_dir, base = "disk";
  int32_t key = 0;
};

std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--base" || args[i] == "--key") && i + 1 < args.size()) {
      const std::string& value = args[++i];
      if (args[i - 1] == "--base") {
        o.base = value;
      } else {
        auto key = ParseInteger(value);
        if (!key) return std::nullopt;
        o.key = *key;
      }
    } else if (StartsWith(args[i], "--")) {
      return std::nullopt;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return std::nullopt;
  o.set_dir = positional[0];
  o.out_dir = positional[1];
  return o;
}

// A private folder for the temp archive and list files, removed at the end.
class WorkFolder {
 public:
  WorkFolder() {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() / ("trevosa-unpack-" + std::to_string(stamp));
    std::filesystem::create_directories(path_);
  }
  ~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

int RunUnpack(const std::vector<std::string>& args) {
  auto options = ParseOptions(args);
  if (!options) return UsageError("unpack");
  std::error_code ec;
  if (!std::filesystem::is_directory(options->set_dir, ec)) {
    std::fprintf(stderr, "not a folder: %s\n", options->set_dir.c_str());
    return 1;
  }
  std::filesystem::create_directories(options->out_dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", options->out_dir.c_str(), ec.message().c_str());
    return 1;
  }
  WorkFolder work;

  auto host = OpenHostFileSystem();
  author::UnpackReport report =
      author::UnpackSegmentSet(*host, {options->set_dir, options->out_dir, work.str(), options->base, options->key});
  for (const String& error : report.errors) {
    String shown;  // the boxes end their first line with LF CR
    for (char c : error)
      if (c != '\r') shown += c;
    std::fprintf(stderr, "%s\n", shown.c_str());
  }
  if (!report.ok) return 1;

  int written = 0;
  for (size_t i = 0; i < report.archives.size(); ++i) {
    written += report.archives[i].files;
    std::printf("archive %zu  %-30s %d file(s)\n", i, report.archives[i].template_text.c_str(), report.archives[i].files);
  }
  std::printf("%d file(s) from %zu archive(s) in %d segment(s) written to %s\n", written, report.archives.size(),
              report.segments, options->out_dir.c_str());
  return 0;
}

[[maybe_unused]] const bool registered = RegisterCommand({"unpack", "unpack SETDIR DIR [--base disk] [--key K]", RunUnpack});

}  // namespace
}  // namespace trevosa::tool
