// trevosa expand ARCHIVE DIR [--key K] [--select NAME]...
// trevosa expand ARCHIVE --test [--key K]
// Expands an archive into the host folder DIR, keeping every file below DIR; or, with --test,
// decodes every entry and tests its checksum without writing anything.
#include <cstdio>
#include <memory>

#include "compress/compress.h"
#include "platform/host_files.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

struct Options {
  std::string archive, dir;
  int32_t key = 0;
  std::vector<std::string> selection;
  bool test = false;
};

// Expands the archive below o.dir; gives the number of files expanded.
int ExpandInto(FileSystem& files, TCompress& compress, const Options& o) {
  TStringList selection;
  for (const auto& name : o.selection) selection.Add(name);
  // Either separator may be typed; the archive's own paths use "\".
  String target_dir = o.dir;
  for (char& c : target_dir)
    if (c == '/') c = '\\';
  compress.SetTargetPath(target_dir);
  compress.MakeDirectories = true;
  compress.ExceptionOnFileError = true;
  compress.ForceDirectory(compress.TargetPath());
  const String dir = ExcludeTrailingBackslash(compress.TargetPath());
  if (!files.DirectoryExists(dir) && !files.CreateDirectory(dir))  // names too short for ForceDirectory
    throw EInOutError("Unable to create directory " + dir, files.LastError());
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
  compress.ExpandArchiveFile(o.archive, o.selection.empty() ? nullptr : &selection);
  return count;
}

int RunExpand(const Options& o) {
  try {
    auto files = OpenHostFileSystem();
    TCompress compress(*files);
    compress.Key = o.key;
    const int count = o.test ? compress.TestArchiveFile(o.archive) : ExpandInto(*files, compress, o);
    std::printf("%d file%s %s\n", count, count == 1 ? "" : "s", o.test ? "tested, no errors" : "expanded");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

CommandRun DefineExpand(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.add_option("ARCHIVE", o->archive, "the archive file")->required();
  command.add_option("DIR", o->dir, "the folder that receives the files");
  command.add_flag("--test", o->test, "decode and test every entry, writing nothing");
  command.parse_complete_callback([o] {
    if (o->test == o->dir.empty()) return;
    if (o->test) throw CLI::ExcludesError("DIR", "--test");
    throw CLI::RequiredError("DIR or --test");
  });
  command.add_option("--key", o->key, "key of locked entries")->transform(IntegerText());
  command.add_option("--select", o->selection, "expand only this stored name (repeatable)")->expected(1)->take_all()->excludes("--test");
  return [o] { return RunExpand(*o); };
}

const bool registered = RegisterCommand({"expand", "expand ARCHIVE (DIR | --test) [--key K] [--select NAME]...",
                                         "Expands an archive into a folder, or tests it.", DefineExpand});

}  // namespace
}  // namespace trevosa::tool
