/*
 * Walks a machine folder and turns what it finds into named text entries in a sorted map, which
 * makes two snapshots comparable name by name. Take decides by relative path how a file is read:
 * the registry and the file states are split into one entry per key, the event log is one entry,
 * and other files go through DescribeFile. Text joins the entries and Differences compares two
 * maps.
 */
#include "platform/sim/machine_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "platform/host_files.h"
#include "platform/shell_link_format.h"
#include "platform/sim/file_state_log.h"

namespace trevosa::sim {

namespace fs = std::filesystem;

namespace {

uint64_t Fnv1a64(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // FNV-1a mixes the byte in before it multiplies, and the product wraps at 64 bits. The unsigned
  // loop variable keeps bytes above 0x7f from being sign-extended into the hash.
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

bool IsText(const std::string& bytes) {
  // Longer text is shown by size and hash to keep snapshots short. An empty file passes as text.
  if (bytes.size() > 16384) return false;
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u == '\r' || u == '\n' || u == '\t' || (u >= 0x20 && u < 0x7f);
  });
}

// Each line of text indented by "  | "; a CR before a line end shows as "\r", a missing last
// line end as "(no newline at end)".
std::string IndentText(const std::string& bytes) {
  // For "a\r\nb" this gives "  | a\r" with the CR spelled out, then "  | b", then the note about
  // the missing line end.
  std::string out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string shown;
    for (char c : line) shown += c == '\r' ? std::string("\\r") : c == '\t' ? std::string("\\t") : std::string(1, c);
    out += "  | " + shown + "\n";
    if (end == std::string::npos) {
      out += "  (no newline at end)\n";
      break;
    }
    start = end + 1;
  }
  return out;
}

std::string SizeAndHash(const std::string& bytes) {
  std::ostringstream text;
  // The size goes out before std::hex, so it is decimal; the hash is padded to 16 digits.
  text << bytes.size() << " bytes, fnv64 " << std::hex << std::setw(16) << std::setfill('0') << Fnv1a64(bytes);
  return text.str();
}

// "[PATH]" sections of a REGEDIT4 file, each with the lines that follow it.
void AddRegistryKeys(const std::string& text, std::map<std::string, std::string>& entries) {
  std::istringstream in(text);
  std::string line, key;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line == "REGEDIT4") continue;
    if (line.front() == '[') {
      key = "key " + line;
      // Indexing alone creates the entry, so a key without values still appears in the snapshot.
      entries[key];
    } else if (!key.empty()) {
      entries[key] += "  " + line + "\n";
    }
  }
}

bool HasLinkExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".lnk";
}

// The fields IShellLinkA was given; a link the reader refuses shows why, and its bytes.
std::string DescribeLink(const std::string& bytes) {
  try {
    // The decoded fields are shown in place of the bytes, so two links that differ elsewhere in
    // their bytes compare as equal.
    const ShellLinkFile file = DecodeShellLink(bytes);
    return "shell link\n  target: " + file.link.target + "\n  working directory: " +
           file.link.working_directory + "\n  icon: " + file.link.icon_location + "," +
           std::to_string(file.link.icon_index) + "\n";
  } catch (const EShellLinkFormat& e) {
    return "not a shell link (" + std::string(e.what()) + "), " + SizeAndHash(bytes) + "\n";
  }
}

// attributes.txt of the simulated file system (file_state_log.h): the states it holds, each
// its own entry, so that an empty state file is no state at all.
void AddFileStates(const std::string& text, std::map<std::string, std::string>& entries) {
  FileStates states;
  // Replayed and not shown line by line, so a long log and its tidied form give the same entries.
  ReplayFileStateLog(text, states);
  for (const auto& [key, attributes] : states.attributes)
    entries["attributes " + key] = "  " + AttributesHex(attributes) + "\n";
  for (const String& key : states.in_use) entries["in use " + key] = "";
}

}  // namespace

std::string DescribeFile(const std::string& name, const std::string& bytes) {
  // The name is asked before the bytes: a .lnk that holds plain text is still treated as a link.
  if (HasLinkExtension(name)) return DescribeLink(bytes);
  if (IsText(bytes)) return std::to_string(bytes.size()) + " bytes of text\n" + IndentText(bytes);
  return SizeAndHash(bytes) + "\n";
}

MachineSnapshot MachineSnapshot::Take(const fs::path& machine_dir) {
  MachineSnapshot s;
  std::vector<fs::path> paths;
  // The walk does not follow directory links by default, so a linked directory gets its "dir"
  // entry below but nothing of what it holds. The order of the walk is of no matter, since
  // entries_ sorts by name.
  for (const auto& entry : fs::recursive_directory_iterator(machine_dir)) paths.push_back(entry.path());
  for (const fs::path& path : paths) {
    const std::string relative = path.lexically_relative(machine_dir).generic_string();
    if (fs::is_directory(path)) {
      s.entries_["dir " + relative + "/"] = "";
      continue;
    }
    // A file that gives no bytes here is described like an empty one.
    const std::string bytes = ReadHostFile(path).value_or(std::string());
    if (relative == "machine.ini") {
      continue;  // the simulation's settings (clock, free space), not the machine's state
    } else if (relative == "registry.reg") {
      AddRegistryKeys(bytes, s.entries_);
    } else if (relative == "attributes.txt") {
      AddFileStates(bytes, s.entries_);
    } else if (relative == "events.log") {
      s.entries_["events"] = IndentText(bytes);
    } else {
      s.entries_["file " + relative] = DescribeFile(relative, bytes);
    }
  }
  return s;
}

std::string MachineSnapshot::Text() const {
  std::string out;
  // A text that is not empty brings its own last line end, so nothing is added after it.
  for (const auto& [name, text] : entries_) out += name + (text.empty() ? "\n" : "\n" + text);
  return out;
}

std::vector<std::string> Differences(const MachineSnapshot& before, const MachineSnapshot& after) {
  std::vector<std::string> out;
  for (const auto& [name, text] : before.entries()) {
    if (!after.Has(name))
      out.push_back("- " + name);
    else if (after.At(name) != text)
      out.push_back("~ " + name);
  }
  for (const auto& [name, text] : after.entries())
    if (!before.Has(name)) out.push_back("+ " + name);
  // Byte order puts '+' before '-' before '~': additions come first, then removals, then changes,
  // each group by name.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace trevosa::sim
