// trevosa expand ARCHIVE DIR [--key K] [--select NAME]...
// Expands an archive into the host folder DIR, keeping every file below DIR.
#include <cstdio>

#include "compress/compress.h"
#include "platform/host_files.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

struct Options {
  String archive, dir;
  int32_t key = 0;
  TStringList selection;
  bool selected = false;
};

std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<String> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const String& a = args[i];
    if (a == "--key" || a == "--select") {
      if (i + 1 >= args.size()) return std::nullopt;
      const String& value = args[++i];
      if (a == "--key") {
        auto key = ParseInteger(value);
        if (!key) return std::nullopt;
        o.key = *key;
      } else {
        o.selection.Add(value);
        o.selected = true;
      }
    } else if (StartsWith(a, "--")) {
      return std::nullopt;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return std::nullopt;
  o.archive = positional[0];
  o.dir = positional[1];
  // Either separator may be typed; the archive's own paths use "\".
  for (char& c : o.dir)
    if (c == '/') c = '\\';
  return o;
}

int RunExpand(const std::vector<std::string>& args) {
  auto options = ParseOptions(args);
  if (!options) return UsageError("expand");
  try {
    auto files = OpenHostFileSystem();
    TCompress compress(*files);
    compress.SetTargetPath(options->dir);
    compress.Key = options->key;
    compress.MakeDirectories = true;
    compress.ExceptionOnFileError = true;
    compress.ForceDirectory(compress.TargetPath());
    const String dir = ExcludeTrailingBackslash(compress.TargetPath());
    if (!files->DirectoryExists(dir) && !files->CreateDirectory(dir))  // names too short for ForceDirectory
      throw EInOutError("Unable to create directory " + dir, files->LastError());
    // A stored name that starts with "\" would name a path outside DIR: put it below DIR.
    const String target = compress.TargetPath();
    int count = 0;
    compress.OnCheckFile = [&](String& path, TCProcessMode) {
      if (!StartsWith(path, target)) {
        size_t first = path.find_first_not_of('\\');
        path = target + (first == String::npos ? String() : path.substr(first));
      }
      ++count;
    };
    compress.ExpandArchiveFile(options->archive, options->selected ? &options->selection : nullptr);
    std::printf("%d file%s expanded\n", count, count == 1 ? "" : "s");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

const bool registered =
    RegisterCommand({"expand", "expand ARCHIVE DIR [--key K] [--select NAME]...", RunExpand});

}  // namespace
}  // namespace trevosa::tool
