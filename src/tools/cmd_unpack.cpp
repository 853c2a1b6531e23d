// trevosa unpack SETDIR DIR [--base disk] [--key K]
// Expands a segment set into a host folder the way the setup program's bootstrap places its
// files: each file goes to its archive's template directory, drive letter dropped, under DIR.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "author/segment_drive_map.h"
#include "platform/dialogs.h"
#include "platform/host_files.h"
#include "segment/seg_comp_ez.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

// The set is read from drive S:, files are written below O:, work files go to W:.
constexpr char kSetDrive = 'S', kOutDrive = 'O', kWorkDrive = 'W';

// Never asks: a box prints its text and answers Cancel, so the run stops there.
class NoPromptDialogs : public Dialogs {
 public:
  MsgResult MessageBox(const String& text, const String&, MsgButtons) override {
    String shown;
    for (char c : text)
      if (c != '\r') shown += c;
    std::fprintf(stderr, "%s\n", shown.c_str());
    return MsgResult::Cancel;
  }
  std::optional<String> InputBox(const String&, const String&, const String&) override { return std::nullopt; }
};

// c:\myapp\readme.txt -> O:\myapp\readme.txt
void PlaceUnderOutput(String& path) {
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  if (path.empty() || path[0] != '\\') path.insert(0, "\\");
  path.insert(0, String(1, kOutDrive) + ":");
}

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
  author::DriveMapFileSystem files(*host);
  files.Map(kOutDrive, options->out_dir);
  files.Map(kSetDrive, options->set_dir);
  files.Map(kWorkDrive, work.str());

  NoPromptDialogs dialogs;
  TSegCompEZ seg(files, dialogs);
  seg.SegPopUp = false;
  seg.SetSegBaseName(options->base);
  seg.SetSegDir(String(1, kSetDrive) + ":\\");
  seg.SetSegTmpDir(String(1, kWorkDrive) + ":\\");
  seg.Key = options->key;
  int segments = 0;
  seg.OnSegBefore = [&](TSegMode, const String&, uint16_t number) { segments = number; };
  seg.OnCheckFile = [](String& path, TCProcessMode) { PlaceUnderOutput(path); };
  try {
    seg.Expand();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }

  int written = 0;
  for (int i = 0; i < seg.ArcList.Count(); ++i) {
    const TSegArc& arc = seg.ArcList[i];
    written += arc.FileList.Count();
    std::printf("archive %d  %-30s %d file(s)\n", arc.Sequence, arc.Template.c_str(), arc.FileList.Count());
  }
  std::printf("%d file(s) from %d archive(s) in %d segment(s) written to %s\n", written, seg.ArcList.Count(),
              segments, options->out_dir.c_str());
  return 0;
}

[[maybe_unused]] const bool registered = RegisterCommand({"unpack", "unpack SETDIR DIR [--base disk] [--key K]", RunUnpack});

}  // namespace
}  // namespace trevosa::tool
