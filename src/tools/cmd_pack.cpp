// trevosa pack SETDIR INPUT[=TEMPLATE]... [--base disk] [--seg-size N]
//              [--method none|rle|lzh|lh5] [--archives DIR]
// Writes a segment set: one archive per INPUT, each with a list naming all its files. A folder
// INPUT is archived with the method given; a file INPUT is taken as a finished archive. The
// template defaults to c:\<input name>\*.*, so unpacking puts the files in <input name>/.
// --archives also writes each archive unsplit into DIR, as <input name>.arc.
// Archives are written to scratch files and the set is cut as it is written, so memory stays
// bounded whatever the size of the inputs.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "author/folder_archive.h"
#include "author/segment_set_file_writer.h"
#include "compress/compress.h"
#include "platform/host_files.h"
#include "tools/command.h"
#include "tools/progress_line.h"
#include "tools/scratch_folder.h"

namespace trevosa::tool {
namespace {

namespace fs = std::filesystem;

struct Options {
  fs::path set_dir;
  std::vector<std::string> inputs;
  String base = "disk";
  uint64_t seg_size = author::kDefaultSegSize;
  std::string method = "lzh";
  fs::path archives_dir;  // empty: the archives are not kept
};

const std::map<std::string, TCompressionMethod>& MethodNames() {
  static const std::map<std::string, TCompressionMethod> names{
      {"none", coNone}, {"rle", coRLE}, {"lzh", coLZH}, {"lh5", coLZH5}};
  return names;
}

struct Input {
  fs::path path;
  String name;  // the folder's or file's name, without extension for a file
  String template_text;
};

Input ParseInput(const std::string& arg) {
  size_t eq = arg.find('=');
  Input input{fs::path(arg.substr(0, eq)), String(), eq == std::string::npos ? String() : arg.substr(eq + 1)};
  fs::path name = fs::absolute(input.path).lexically_normal();
  if (!name.has_filename()) name = name.parent_path();
  input.name = fs::is_directory(input.path) ? name.filename().string() : name.stem().string();
  if (input.template_text.empty()) input.template_text = "c:\\" + input.name + "\\*.*";
  return input;
}

// Setup and unpack both refuse a template that climbs out of the folder it names, names a device
// or a network path, or holds a ":" past its drive: a set with one could never be expanded.
void CheckTemplate(const String& text) {
  const bool drive = text.size() >= 2 && text[1] == ':';
  try {
    TCompress::CheckStoredName(drive ? text.substr(2) : text);
  } catch (const EUnsafeFileName&) {
    throw Exception("template " + text +
                    ": it climbs out of the folder it names, names a device or a network path, or holds a \":\" "
                    "past its drive, which no reader of the set expands");
  }
}

// The stored names of a finished archive, as its listing gives them.
std::vector<String> ArchiveNames(FileSystem& host, const fs::path& file) {
  TCompress compress(host);
  TStringList listing;
  compress.ListArchiveFile(file.string(), listing);
  std::vector<String> names;
  for (const auto& entry : listing) names.push_back(entry.text);
  return names;
}

int RunPack(const Options& o) {
  try {
    auto host = OpenHostFileSystem();
    const TCompressionMethod method = MethodNames().at(o.method);
    const String base = LowerCaseAZ(o.base);  // the reader looks for lower-case names
    ScratchFolder scratch("trevosa-pack");
    const String spool = (scratch.path() / "entry.spool").string();
    ProgressLine progress;
    std::vector<author::ArchiveInFile> archives;
    for (const std::string& arg : o.inputs) {
      const Input input = ParseInput(arg);
      CheckTemplate(input.template_text);
      author::ArchiveInFile archive;
      std::vector<String> names;
      if (fs::is_directory(input.path)) {
        auto files = author::ListFolderFiles(*host, input.path);
        if (files.empty()) throw Exception(input.path.string() + ": no files to archive");
        for (const auto& file : files) names.push_back(file.stored_name);
        archive.data_path = (scratch.path() / (std::to_string(archives.size()) + ".arc")).string();
        uint64_t total = 0;
        for (const auto& file : files) total += file.size;
        archive.data_size = author::WriteFolderArchive(*host, files, method, archive.data_path, spool, [&](uint64_t done) {
          progress.Show("archiving " + input.name + ": " + std::to_string(total ? done * 100 / total : 100) + "%");
        });
        progress.Clear();
      } else {
        names = ArchiveNames(*host, input.path);
        archive.data_path = input.path.string();
        archive.data_size = fs::file_size(input.path);
      }
      archive.scan = author::ScanRecordFor(input.template_text, names, base + ".lst");
      if (!o.archives_dir.empty()) {
        fs::create_directories(o.archives_dir);
        fs::copy_file(archive.data_path, o.archives_dir / (input.name + ".arc"), fs::copy_options::overwrite_existing);
      }
      std::printf("archive %-30s %zu file(s), %llu bytes\n", input.template_text.c_str(), names.size(),
                  static_cast<unsigned long long>(archive.data_size));
      archives.push_back(std::move(archive));
    }
    fs::create_directories(o.set_dir);
    author::RemoveSegmentFiles(o.set_dir, base);
    auto paths = author::WriteSegmentSetFiles(*host, o.set_dir.string(), base, o.seg_size, archives);
    int64_t total = 0;
    for (const auto& path : paths) total += host->OpenFile(path, FileAccess::Read, FileShare::DenyNone)->Size();
    std::printf("%zu segment(s) of at most %llu bytes, %lld bytes in all, written to %s\n", paths.size(),
                static_cast<unsigned long long>(o.seg_size), static_cast<long long>(total),
                o.set_dir.string().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

CommandRun DefinePack(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.add_option("SETDIR", o->set_dir, "the folder that receives the segment files")->required();
  command.add_option("INPUT", o->inputs, "a folder or finished archive, optionally =TEMPLATE")->required();
  command.add_option("--base", o->base, "base name of the segment files")->capture_default_str();
  command.add_option("--seg-size", o->seg_size, "largest segment file in bytes")
      ->capture_default_str()
      ->check(CLI::Range(uint64_t{9}, uint64_t{0xFFFFFFFF}));
  command.add_option("--method", o->method, "coding of folder entries")
      ->capture_default_str()
      ->check(CLI::IsMember(MethodNames()));
  command.add_option("--archives", o->archives_dir, "also write each archive unsplit into this folder");
  return [o] { return RunPack(*o); };
}

const bool registered = RegisterCommand(
    {"pack", "pack SETDIR INPUT[=TEMPLATE]... [--base disk] [--seg-size N] [--method none|rle|lzh|lh5] [--archives DIR]",
     "Writes a segment set from folders or archives.", DefinePack});

}  // namespace
}  // namespace trevosa::tool
