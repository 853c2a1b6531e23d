/*
 * Turns the text of the state log into a FileStates and back. ReplayFileStateLog cuts the text
 * into lines and hands them in order to Apply, which changes the map or the set, or refuses the
 * line. The line builders below write exactly the shapes Apply accepts, so the two sides must
 * change together.
 */
#include "platform/sim/file_state_log.h"

#include <cstdio>

namespace trevosa::sim {

namespace {

bool ParseHex8(std::string_view digits, uint32_t& value) {
  if (digits.size() != 8) return false;
  value = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    // A bad digit leaves value half built, so callers may use it only after true.
    if (d < 0) return false;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

bool Apply(std::string_view line, FileStates& states) {
  auto starts = [&](std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; };
  // In "A 00000003 C:\X" the digits fill positions 2 to 9, the blank is at 10 and the key starts
  // at 11; a longer size means the key is not empty.
  if (starts("A ") && line.size() > 11 && line[10] == ' ') {
    uint32_t attributes = 0;
    if (!ParseHex8(line.substr(2, 8), attributes)) return false;
    states.attributes[String(line.substr(11))] = attributes;
  } else if (starts("-A ") && line.size() > 3) {
    // Erasing a key that has no entry still counts as an applied line.
    states.attributes.erase(String(line.substr(3)));
  } else if (starts("U ") && line.size() > 2) {
    states.in_use.insert(String(line.substr(2)));
  } else if (starts("-U ") && line.size() > 3) {
    states.in_use.erase(String(line.substr(3)));
  } else {
    return false;
  }
  return true;
}

}  // namespace

size_t ReplayFileStateLog(std::string_view text, FileStates& states) {
  size_t applied = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end has end at npos, where end + 1 would wrap to 0 and the loop
    // would not finish.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Apply(line, states)) ++applied;
  }
  return applied;
}

String AttributesHex(uint32_t attributes) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", attributes);
  return hex;
}

String AttributesLine(const String& key, uint32_t attributes) {
  return "A " + AttributesHex(attributes) + " " + key + "\n";
}

String AttributesGoneLine(const String& key) { return "-A " + key + "\n"; }

String InUseLine(const String& key, bool in_use) { return (in_use ? "U " : "-U ") + key + "\n"; }

String FileStateText(const FileStates& states) {
  String text;
  for (const auto& [key, attributes] : states.attributes) text += AttributesLine(key, attributes);
  for (const String& key : states.in_use) text += InUseLine(key, true);
  return text;
}

}  // namespace trevosa::sim
