// trevosa list ARCHIVE [--json]
// One line per entry: name, expanded size, stored size, method id, checksum, locked or open.
#include <cinttypes>
#include <cstdio>

#include "compress/compress.h"
#include "platform/host_files.h"
#include "tools/command.h"

namespace trevosa::tool {
namespace {

String MethodName(TCompressionMethod method) {
  if (method <= coLZH5) return MethodIdOf(method);
  return "#" + std::to_string(static_cast<int>(method));
}

// Names are ANSI bytes; in JSON each byte above 0x7F stands for the character of that code.
String JsonString(const String& s) {
  String out = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

void PrintText(const TStringList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    const auto& info = dynamic_cast<const TCompressedFileInfo&>(*list.Object(i));
    std::printf("%s\t%" PRId32 "\t%" PRId32 "\t%s\t%08" PRIX32 "\t%s\n", list.Get(i).c_str(), info.ExpandedSize,
                info.StoredSize, MethodName(info.Method).c_str(), static_cast<uint32_t>(info.Checksum),
                info.Locked ? "locked" : "open");
  }
}

void PrintJson(const TStringList& list) {
  std::printf("[");
  for (int i = 0; i < list.Count(); ++i) {
    const auto& info = dynamic_cast<const TCompressedFileInfo&>(*list.Object(i));
    std::printf("%s\n  {\"name\": %s, \"expanded_size\": %" PRId32 ", \"stored_size\": %" PRId32
                ", \"method\": \"%s\", \"checksum\": %" PRIu32 ", \"locked\": %s, \"file_date\": %" PRIu32
                ", \"attributes\": %u, \"header_position\": %" PRId32 "}",
                i ? "," : "", JsonString(list.Get(i)).c_str(), info.ExpandedSize, info.StoredSize,
                MethodName(info.Method).c_str(), static_cast<uint32_t>(info.Checksum),
                info.Locked ? "true" : "false", static_cast<uint32_t>(info.FileDate), info.Attributes,
                info.HeaderPosition);
  }
  std::printf("%s]\n", list.Count() ? "\n" : "");
}

int RunList(const std::vector<std::string>& args) {
  String archive;
  bool json = false;
  for (const auto& a : args) {
    if (a == "--json") {
      json = true;
    } else if (StartsWith(a, "--") || !archive.empty()) {
      return UsageError("list");
    } else {
      archive = a;
    }
  }
  if (archive.empty()) return UsageError("list");
  try {
    auto files = OpenHostFileSystem();
    TCompress compress(*files);
    TStringList list;
    compress.ListArchiveFile(archive, list);
    json ? PrintJson(list) : PrintText(list);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

const bool registered = RegisterCommand({"list", "list ARCHIVE [--json]", RunList});

}  // namespace
}  // namespace trevosa::tool
