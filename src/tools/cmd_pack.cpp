// trevosa pack SETDIR INPUT[=TEMPLATE]... [--base disk] [--seg-size N] [--method none|rle|lzh]
//              [--archives DIR]
// Writes a segment set: one archive per INPUT, each with a list naming all its files. A folder
// INPUT is archived with the method given; a file INPUT is taken as a finished archive. The
// template defaults to c:\<input name>\*.*, so unpacking puts the files in <input name>/.
// --archives also writes each archive unsplit into DIR, as <input name>.arc.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "author/archive_writer.h"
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
  std::vector<Input> inputs;
  String base = "disk";
  size_t seg_size = author::kDefaultSegSize;
  TCompressionMethod method = coLZH;
  fs::path archives_dir;  // empty: the archives are not kept
};

std::optional<TCompressionMethod> MethodNamed(const std::string& name) {
  if (name == "none") return coNone;
  if (name == "rle") return coRLE;
  if (name == "lzh") return coLZH;
  return std::nullopt;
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

std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool has_value = i + 1 < args.size();
    if (arg == "--base" && has_value) {
      o.base = args[++i];
    } else if (arg == "--seg-size" && has_value) {
      auto size = ParseInteger(args[++i]);
      if (!size || *size < 9) return std::nullopt;
      o.seg_size = static_cast<size_t>(*size);
    } else if (arg == "--method" && has_value) {
      auto method = MethodNamed(args[++i]);
      if (!method) return std::nullopt;
      o.method = *method;
    } else if (arg == "--archives" && has_value) {
      o.archives_dir = args[++i];
    } else if (StartsWith(arg, "--")) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2) return std::nullopt;
  o.set_dir = positional[0];
  for (size_t i = 1; i < positional.size(); ++i) o.inputs.push_back(ParseInput(positional[i]));
  return o;
}

// Every file below folder, as names relative to it with "\" between the parts, sorted.
std::vector<fs::path> FilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder));
  std::sort(files.begin(), files.end());
  return files;
}

String StoredName(const fs::path& relative) {
  String name;
  for (const auto& part : relative) name += (name.empty() ? "" : "\\") + part.string();
  return name;
}

// Archives a folder; gives the archive and the names stored.
String ArchiveFolder(FileSystem& host, const fs::path& folder, TCompressionMethod method,
                     std::vector<String>& names) {
  author::ArchiveWriter writer(MethodIdOf(method));
  for (const fs::path& relative : FilesBelow(folder)) {
    String host_path = (folder / relative).string();
    author::EntryInfo info;
    info.name = StoredName(relative);
    if (auto time = host.GetLastWriteTime(host_path)) info.file_date = LocalToDosDateTime(*time);
    writer.AddFile(info, host.ReadWholeFile(host_path), method);
    names.push_back(info.name);
  }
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

int RunPack(const std::vector<std::string>& args) {
  auto options = ParseOptions(args);
  if (!options) return UsageError("pack");
  try {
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

[[maybe_unused]] const bool registered = RegisterCommand(
    {"pack", "pack SETDIR INPUT[=TEMPLATE]... [--base disk] [--seg-size N] [--method none|rle|lzh] [--archives DIR]",
     RunPack});

}  // namespace
}  // namespace trevosa::tool
