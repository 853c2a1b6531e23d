// trevosa pack SETDIR INPUT[=TEMPLATE]... [--base disk] [--seg-size N]
//              [--method none|rle|lzh|lh5] [--archives DIR]
// Writes a segment set: one archive per INPUT, each with a list naming all its files. A folder
// INPUT is archived with the method given; a file INPUT is taken as a finished archive. The
// template defaults to c:\<input name>\*.*, so unpacking puts the files in <input name>/.
// --archives also writes each archive unsplit into DIR, as <input name>.arc.
// There is no LH5 encoder of our own: --method lh5 has jlha code the files (it must be on the
// PATH) and carries its -lh5- streams into our archive unchanged.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

#include "author/archive_writer.h"
#include "author/lha_reader.h"
#include "author/segment_writer.h"
#include "compress/compress.h"
#include "compress/dos_time.h"
#include "platform/host_files.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

namespace fs = std::filesystem;

struct Input {
  fs::path path;
  String template_text;
};

struct Options {
  fs::path set_dir;
  std::vector<std::string> input_args;
  std::vector<Input> inputs;
  String base = "disk";
  size_t seg_size = author::kDefaultSegSize;
  std::string method_name = "lzh";
  TCompressionMethod method = coLZH;  // coLZH5: coded by jlha
  fs::path archives_dir;  // empty: the archives are not kept
};

const std::map<std::string, TCompressionMethod>& MethodNames() {
  static const std::map<std::string, TCompressionMethod> names{
      {"none", coNone}, {"rle", coRLE}, {"lzh", coLZH}, {"lh5", coLZH5}};
  return names;
}

Input ParseInput(const std::string& arg) {
  size_t eq = arg.find('=');
  Input input{fs::path(arg.substr(0, eq)), eq == std::string::npos ? String() : arg.substr(eq + 1)};
  if (input.template_text.empty()) {
    fs::path name = fs::absolute(input.path).lexically_normal();
    if (!name.has_filename()) name = name.parent_path();
    String stem = fs::is_directory(input.path) ? name.filename().string() : name.stem().string();
    input.template_text = "c:\\" + stem + "\\*.*";
  }
  return input;
}

// Every file below folder, relative to it, sorted, with the empty files first: a reader stops
// once the bytes it has expanded reach the archive's total, so an empty file after the last
// non-empty one would never be written.
std::vector<fs::path> FilesBelow(const fs::path& folder) {
  std::vector<fs::path> empty, others;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      (entry.file_size() == 0 ? empty : others).push_back(entry.path().lexically_relative(folder));
  std::sort(empty.begin(), empty.end());
  std::sort(others.begin(), others.end());
  if (others.empty() && !empty.empty())
    std::fprintf(stderr, "warning: %s holds only empty files; an archive of them expands to nothing\n",
                 folder.string().c_str());
  empty.insert(empty.end(), others.begin(), others.end());
  return empty;
}

String StoredName(const fs::path& relative) {
  String name;
  for (const auto& part : relative) name += (name.empty() ? "" : "\\") + part.string();
  return name;
}

author::EntryInfo EntryFor(FileSystem& host, const fs::path& folder, const fs::path& relative) {
  author::EntryInfo info;
  info.name = StoredName(relative);
  if (auto time = host.GetLastWriteTime((folder / relative).string())) info.file_date = LocalToDosDateTime(*time);
  return info;
}

// A scratch folder that goes away with everything in it.
struct ScratchFolder {
  fs::path path = fs::temp_directory_path() / ("trevosa-pack-" + std::to_string(fs::file_time_type::clock::now()
                                                                                    .time_since_epoch()
                                                                                    .count()));
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// jlha codes every file under a flat name of its own (it would keep no directories for us),
// and each -lh5- or -lh0- stream goes into the archive as it is.
void AddFilesCodedByJlha(FileSystem& host, const fs::path& folder, const std::vector<fs::path>& files,
                         author::ArchiveWriter& writer) {
  if (files.empty()) return;
  ScratchFolder scratch;
  fs::path flat = scratch.path / "files";
  fs::create_directories(flat);
  if (files.size() > 999999) throw std::runtime_error("too many files for one LH5 archive");
  auto flat_name = [](size_t i) {
    std::string digits = std::to_string(i);
    return "f" + std::string(6 - digits.size(), '0') + digits;
  };
  for (size_t i = 0; i < files.size(); ++i) fs::copy_file(folder / files[i], flat / flat_name(i));
  fs::path lzh = scratch.path / "coded.lzh";
  std::string command = "cd '" + flat.string() + "' && jlha cqo5 '" + lzh.string() + "' f* > /dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("jlha failed (is it installed?): " + command);

  String coded = host.ReadWholeFile(lzh.string());
  size_t added = 0;
  for (const auto& member : author::ReadLhaMembers(coded)) {
    bool flat_named = member.name.size() == 7 && member.name[0] == 'f' &&
                      member.name.find_first_not_of("0123456789", 1) == String::npos;
    size_t index = flat_named ? std::stoul(member.name.substr(1)) : files.size();
    if (index >= files.size()) throw std::runtime_error("jlha wrote " + member.name);
    String original = host.ReadWholeFile((folder / files[index]).string());
    TCompressionMethod method = member.method == "-lh5-" ? coLZH5 : member.method == "-lh0-" ? coNone : coCustom;
    if (method == coCustom) throw std::runtime_error("jlha used " + member.method + " for " + files[index].string());
    writer.AddCoded(EntryFor(host, folder, files[index]), member.coded, method, member.original_size,
                    ByteSum(original.data(), original.size()));
    ++added;
  }
  if (added != files.size()) throw std::runtime_error("jlha left out some files");
}

// Archives a folder; gives the archive and the names stored.
String ArchiveFolder(FileSystem& host, const fs::path& folder, TCompressionMethod method,
                     std::vector<String>& names) {
  author::ArchiveWriter writer(MethodIdOf(method));
  std::vector<fs::path> files = FilesBelow(folder);
  for (const fs::path& relative : files) names.push_back(StoredName(relative));
  if (method == coLZH5) {
    AddFilesCodedByJlha(host, folder, files, writer);
    return writer.Bytes();
  }
  for (const fs::path& relative : files)
    writer.AddFile(EntryFor(host, folder, relative), host.ReadWholeFile((folder / relative).string()), method);
  return writer.Bytes();
}

// A finished archive: its bytes, and the names its listing gives.
String ReadArchive(FileSystem& host, const fs::path& file, std::vector<String>& names) {
  TCompress compress(host);
  TStringList listing;
  compress.ListArchiveFile(file.string(), listing);
  for (const auto& entry : listing) names.push_back(entry.text);
  return host.ReadWholeFile(file.string());
}

author::SegmentArchive MakeSegmentArchive(FileSystem& host, const Input& input, TCompressionMethod method,
                                          const String& base) {
  std::vector<String> names;
  author::SegmentArchive archive;
  archive.template_text = input.template_text;
  archive.data = fs::is_directory(input.path) ? ArchiveFolder(host, input.path, method, names)
                                              : ReadArchive(host, input.path, names);
  archive.record_length = author::ListRecordLengthFor(names);
  author::ArchiveWriter list_writer(MethodIdOf(coNone));
  list_writer.AddFile({base + ".lst"}, author::BuildListFile(names, archive.record_length), coNone);
  archive.list_archive = list_writer.Bytes();
  std::printf("archive %-30s %zu file(s), %zu bytes\n", archive.template_text.c_str(), names.size(),
              archive.data.size());
  return archive;
}

// Segments of an earlier set under the same name would only confuse a reader of the folder.
void RemoveOldSegments(const fs::path& set_dir, const String& base) {
  std::regex segment_name(std::regex_replace(base, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                              R"(\.[0-9]+)",
                          std::regex::icase);
  for (const auto& entry : fs::directory_iterator(set_dir))
    if (entry.is_regular_file() && std::regex_match(entry.path().filename().string(), segment_name))
      fs::remove(entry.path());
}

int RunPack(Options& o) {
  Options* options = &o;
  try {
    for (const auto& arg : o.input_args) o.inputs.push_back(ParseInput(arg));
    o.method = MethodNames().at(o.method_name);
    auto host = OpenHostFileSystem();
    String base = LowerCaseAZ(options->base);  // the reader looks for lower-case names
    std::vector<author::SegmentArchive> archives;
    for (const Input& input : options->inputs) {
      archives.push_back(MakeSegmentArchive(*host, input, options->method, base));
      if (!options->archives_dir.empty()) {
        fs::create_directories(options->archives_dir);
        fs::path name = fs::absolute(input.path).lexically_normal();
        if (!name.has_filename()) name = name.parent_path();
        host->WriteWholeFile((options->archives_dir / name.filename()).string() + ".arc", archives.back().data);
      }
    }
    auto segments = author::CutBySegmentSize(author::BuildLogicalStream(archives), options->seg_size);
    fs::create_directories(options->set_dir);
    RemoveOldSegments(options->set_dir, base);
    author::WriteSegmentFiles(*host, options->set_dir.string(), base, segments);
    size_t total = 0;
    for (const auto& s : segments) total += s.size();
    std::printf("%zu segment(s) of at most %zu bytes, %zu bytes in all, written to %s\n", segments.size(),
                options->seg_size, total, options->set_dir.string().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

CommandRun DefinePack(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.add_option("SETDIR", o->set_dir, "the folder that receives the segment files")->required();
  command.add_option("INPUT", o->input_args, "a folder or finished archive, optionally =TEMPLATE")->required();
  command.add_option("--base", o->base, "base name of the segment files")->capture_default_str();
  command.add_option("--seg-size", o->seg_size, "largest segment file in bytes")
      ->capture_default_str()
      ->check(CLI::Range(size_t{9}, size_t{0x7FFFFFFF}));
  command.add_option("--method", o->method_name, "coding of folder entries")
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
