/*
 * Reads the project's INI text into a DistributionProject, turning words into values and joining
 * host paths to the project's folder. ParseProject does this in one pass through the small helpers
 * above it, and EProjectError reports a value it cannot use. It does not look at the disk: whether
 * the files and folders exist is left to the planning that follows.
 */
#include "author/distribution_project.h"

#include <limits>

#include "platform/portable/ini_text.h"

namespace trevosa::author {

namespace fs = std::filesystem;

namespace {

// A missing key and an empty value look the same to callers, which is how each setting gets its
// default.
String Value(const IniText& ini, const String& section, const String& key) {
  return ini.GetUnquoted(section, key).value_or(String());
}

uint64_t SegSizeFrom(const String& text) {
  const String lower = LowerCaseAZ(text);
  if (lower.empty() || lower == "floppy") return kFloppySegSize;
  // The largest 32-bit value, 4294967295, stands for a single segment.
  if (lower == "one") return std::numeric_limits<uint32_t>::max();
  // Ten digits at most keep std::stoull from overflowing; the range test then accepts 4294967295
  // and refuses 4294967296.
  if (text.find_first_not_of("0123456789") == String::npos && text.size() <= 10) {
    uint64_t size = std::stoull(text);
    if (size > 8 && size <= std::numeric_limits<uint32_t>::max()) return size;
  }
  throw EProjectError("[Project] Segment Size=" + text + ": give floppy, one, or a number of bytes above 8");
}

TCompressionMethod MethodFrom(const String& text) {
  const String lower = LowerCaseAZ(text);
  if (lower.empty() || lower == "lh5") return coLZH5;
  if (lower == "lzh") return coLZH;
  if (lower == "rle") return coRLE;
  if (lower == "none") return coNone;
  throw EProjectError("[Project] Method=" + text + ": give lh5, lzh, rle or none");
}

std::optional<fs::path> HostPath(const IniText& ini, const char* key, const fs::path& project_dir) {
  String value = Value(ini, "Project", key);
  if (value.empty()) return std::nullopt;
  // An absolute value replaces project_dir under the rules of std::filesystem's operator/.
  return project_dir / value;
}

}  // namespace

DistributionProject ParseProject(std::string_view text, const fs::path& project_dir) {
  const IniText ini(text);
  DistributionProject project;
  project.install_cfg = HostPath(ini, "Install Config", project_dir);
  project.license = HostPath(ini, "License", project_dir);
  project.seg_size = SegSizeFrom(Value(ini, "Project", "Segment Size"));
  project.method = MethodFrom(Value(ini, "Project", "Method"));
  project.package = {Value(ini, "Project", "Package Identifier"), Value(ini, "Project", "Package Version"),
                     Value(ini, "Project", "Publisher"),          Value(ini, "Project", "Package License"),
                     Value(ini, "Project", "Short Description"),  Value(ini, "Project", "Package Locale")};
  for (const String& name : ini.KeyNames("Payload")) {
    String folder = Value(ini, "Payload", name);
    if (folder.empty()) throw EProjectError("[Payload] " + name + ": names no folder");
    project.payload.push_back({name, project_dir / folder});
  }
  if (project.payload.empty()) throw EProjectError("[Payload] names no application folder");
  // The stage path is the key and the destination its value; an empty value is kept, as it means
  // carried only.
  for (const String& key : ini.KeyNames("Files")) project.placements.push_back({key, Value(ini, "Files", key)});
  for (const String& key : ini.KeyNames("Directories")) project.directories.push_back(key);
  // Values are taken with Get, not through Value, so quotes around them are still there when they
  // are written into install.cfg.
  for (const char* section : kInstallCfgSections)
    for (const String& key : ini.KeyNames(section))
      project.install_cfg_entries.push_back({section, key, ini.Get(section, key).value_or(String())});
  return project;
}

}  // namespace trevosa::author
