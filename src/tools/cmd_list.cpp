// trevosa list ARCHIVE [--json]
// One line per entry: name, expanded size, stored size, method id, checksum, locked or open.
#include <cinttypes>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "compress/compress.h"
#include "platform/host_files.h"
#include "tools/command.h"
#include "tools/json_text.h"

namespace trevosa::tool {
namespace {

String MethodName(TCompressionMethod method) {
  // The enum's order matters here: values up to coLZH5 have a method id, and a later value n is
  // shown as "#n" so that the entry can still be listed.
  if (method <= coLZH5) return MethodIdOf(method);
  return "#" + std::to_string(static_cast<int>(method));
}

void PrintText(const TStringList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    // The cast is to a reference, so an object of another type throws std::bad_cast, which the
    // command's handler turns into exit code 1.
    const auto& info = dynamic_cast<const TCompressedFileInfo&>(*list.Object(i));
    // The checksum is made unsigned for its eight hex digits: -1 prints as FFFFFFFF here and as
    // 4294967295 in the JSON.
    std::printf("%s\t%" PRId32 "\t%" PRId32 "\t%s\t%08" PRIX32 "\t%s\n", list.Get(i).c_str(), info.ExpandedSize,
                info.StoredSize, MethodName(info.Method).c_str(), static_cast<uint32_t>(info.Checksum),
                info.Locked ? "locked" : "open");
  }
}

// One object per line; nlohmann writes every key and value, ASCII only.
void PrintJson(const TStringList& list) {
  // The text is gathered whole and printed once, so an exception on a later entry leaves no
  // half-written array on the output.
  std::string out = "[";
  for (int i = 0; i < list.Count(); ++i) {
    const auto& info = dynamic_cast<const TCompressedFileInfo&>(*list.Object(i));
    // ordered_json keeps the keys in the order written here; plain json would sort them by name.
    const nlohmann::ordered_json entry = {{"name", Latin1ToUtf8(list.Get(i))},
                                          {"expanded_size", info.ExpandedSize},
                                          {"stored_size", info.StoredSize},
                                          {"method", MethodName(info.Method)},
                                          {"checksum", static_cast<uint32_t>(info.Checksum)},
                                          {"locked", info.Locked},
                                          {"file_date", static_cast<uint32_t>(info.FileDate)},
                                          {"attributes", info.Attributes},
                                          {"header_position", info.HeaderPosition}};
    std::string fields;
    for (const auto& [key, value] : entry.items())
      fields += (fields.empty() ? "" : ", ") + nlohmann::json(key).dump() + ": " + value.dump(-1, ' ', true);
    out += (i ? ",\n  {" : "\n  {") + fields + "}";
  }
  // An empty list prints as [] on one line.
  std::printf("%s%s]\n", out.c_str(), list.Count() ? "\n" : "");
}

CommandRun DefineList(CLI::App& command) {
  struct Options {
    std::string archive;
    bool json = false;
  };
  // Parsing fills the options after this function has returned; the shared pointer held by the
  // returned lambda keeps them alive until the run.
  auto o = std::make_shared<Options>();
  command.add_option("ARCHIVE", o->archive, "the archive file")->required();
  command.add_flag("--json", o->json, "one JSON array of objects instead of text lines");
  return [o] {
    try {
      auto files = OpenHostFileSystem();
      TCompress compress(*files);
      TStringList list;
      compress.ListArchiveFile(o->archive, list);
      o->json ? PrintJson(list) : PrintText(list);
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  };
}

const bool registered =
    RegisterCommand({"list", "list ARCHIVE [--json]", "Lists an archive's entries.", DefineList});

}  // namespace
}  // namespace trevosa::tool
