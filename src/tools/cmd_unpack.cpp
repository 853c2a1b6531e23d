// trevosa unpack SETDIR DIR [--base disk] [--key K]
// Expands a segment set into a host folder the way the setup program's bootstrap places its
// files: each file goes to its archive's template directory, drive letter dropped, under DIR.
// Never asks: a missing or wrong segment ends the run with one line on standard error. Segment
// files are found in any letter case (DISK.001 too).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "tools/command.h"
#include "tools/scratch_folder.h"
#include "tools/segment_unpack.h"

namespace trevosa::tool {
namespace {

struct Options {
  std::string set_dir, out_dir, base = "disk";
  int32_t key = 0;
};

int RunUnpack(const Options& o) {
  std::error_code ec;
  if (!std::filesystem::is_directory(o.set_dir, ec)) {
    std::fprintf(stderr, "not a folder: %s\n", o.set_dir.c_str());
    return 1;
  }
  std::filesystem::create_directories(o.out_dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", o.out_dir.c_str(), ec.message().c_str());
    return 1;
  }
  ScratchFolder work("trevosa-unpack");  // the temp archive and list files

  const UnpackReport report = UnpackSegmentSet({o.set_dir, o.out_dir, work.path(), o.base, o.key});
  if (!report.ok) {
    std::fprintf(stderr, "%s\n", report.error.c_str());
    return 1;
  }

  int written = 0;
  for (size_t i = 0; i < report.archives.size(); ++i) {
    written += report.archives[i].files;
    std::printf("archive %zu  %-30s %d file(s)\n", i, report.archives[i].template_text.c_str(), report.archives[i].files);
  }
  std::printf("%d file(s) from %zu archive(s) in %d segment(s) written to %s\n", written, report.archives.size(),
              report.segments, o.out_dir.c_str());
  return 0;
}

CommandRun DefineUnpack(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.add_option("SETDIR", o->set_dir, "the folder holding the segment files")->required();
  command.add_option("DIR", o->out_dir, "the folder that receives the files")->required();
  command.add_option("--base", o->base, "base name of the segment files")->capture_default_str();
  command.add_option("--key", o->key, "key of locked entries")->transform(IntegerText());
  return [o] { return RunUnpack(*o); };
}

const bool registered =
    RegisterCommand({"unpack", "unpack SETDIR DIR [--base disk] [--key K]",
                     "Expands a segment set the way the setup program's bootstrap places its files.", DefineUnpack});

}  // namespace
}  // namespace trevosa::tool
