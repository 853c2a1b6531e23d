/*
 * Holds registry keys as a tree of RegKey nodes and converts the tree to REGEDIT4 text and back.
 * Look-ups walk short vectors and compare names without regard to letter case, which keeps
 * insertion order for writing. FormatRegedit4 recurses from both roots; ParseRegedit4 follows the
 * key headers with a pointer to the current key and stores the values there. FormatValue and
 * ParseData are counterparts, as are Quote and Unquote, and must agree on each form.
 */
#include "platform/sim/reg_tree.h"

#include <cstdio>

#include "base/exceptions.h"
#include "base/string_list.h"

namespace trevosa::sim {

RegKey* RegKey::Find(const String& child) const {
  for (const auto& k : subkeys)
    if (SameTextAZ(k->name, child)) return k.get();
  return nullptr;
}

RegKey& RegKey::FindOrAdd(const String& child) {
  if (RegKey* k = Find(child)) return *k;
  // Keys sit behind unique_ptr, so a reference given out here stays good while subkeys grows; it
  // ends when the key or one above it is removed. The first spelling of the name is kept.
  subkeys.push_back(std::make_unique<RegKey>(RegKey{child, {}, {}}));
  return *subkeys.back();
}

const RegValue* RegKey::Value(const String& value_name) const {
  for (const auto& [n, v] : values)
    if (SameTextAZ(n, value_name)) return &v;
  return nullptr;
}

void RegKey::SetValue(const String& value_name, const RegValue& value) {
  for (auto& [n, v] : values)
    if (SameTextAZ(n, value_name)) {
      // Only the data and type change; the value keeps its place and the spelling it was first
      // given.
      v = value;
      return;
    }
  values.emplace_back(value_name, value);
}

bool RegKey::RemoveValue(const String& value_name) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (SameTextAZ(it->first, value_name)) {
      values.erase(it);
      return true;
    }
  return false;
}

bool RegKey::RemoveSubkey(const String& child) {
  for (auto it = subkeys.begin(); it != subkeys.end(); ++it)
    if (SameTextAZ((*it)->name, child)) {
      // The key owns its subkeys, so the whole branch goes with it.
      subkeys.erase(it);
      return true;
    }
  return false;
}

std::vector<String> SplitKeyPath(const String& path) { return SplitNonEmpty(path, "\\"); }

namespace {

String Quote(const String& s) {
  String r = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') r += '\\';
    r += c;
  }
  return r + "\"";
}

String FormatValue(const RegValue& v) {
  // The longest texts written here, "dword:" or "hex(...):" with eight digits, take 14 characters
  // and the end mark.
  char buf[16];
  if (v.type == REG_TYPE_SZ) return Quote(v.data);
  // A DWORD whose data is not four bytes long falls through to the hex form, which keeps its bytes
  // as they are.
  if (v.type == REG_TYPE_DWORD && v.data.size() == 4) {
    uint32_t d = 0;
    // The data is little-endian, so the loop starts at the last byte: 10 00 00 00 becomes
    // dword:00000010.
    for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    return buf;
  }
  String r = "hex:";
  if (v.type != REG_TYPE_BINARY) {  // the type in hex, as the reader takes it: hex(b) is type 11
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    r = buf;
  }
  for (size_t i = 0; i < v.data.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%02x", i ? "," : "", static_cast<unsigned char>(v.data[i]));
    r += buf;
  }
  return r;
}

void FormatKey(const RegKey& key, const String& path, String& out) {
  out += "[" + path + "]\r\n";
  // Values must come before the subkeys, because a value line belongs to the header last written.
  for (const auto& [name, value] : key.values)
    out += (name.empty() ? String("@") : Quote(name)) + "=" + FormatValue(value) + "\r\n";
  out += "\r\n";
  for (const auto& sub : key.subkeys) FormatKey(*sub, path + "\\" + sub->name, out);
}

[[noreturn]] void Bad(int line, const String& why) {
  throw Exception("Bad registry file: line " + std::to_string(line) + ": " + why);
}

// Reads a quoted string starting at text[pos] == '"'; leaves pos after the closing quote.
String Unquote(const String& text, size_t& pos, int line) {
  String r;
  ++pos;
  while (pos < text.size() && text[pos] != '"') {
    // A backslash is dropped and the character after it taken as it stands, so an escaped quote
    // does not end the string. A backslash at the very end leads to the error below.
    if (text[pos] == '\\') {
      if (++pos >= text.size()) break;
    }
    r += text[pos++];
  }
  if (pos >= text.size()) Bad(line, "unterminated string");
  ++pos;
  return r;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperAZ(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

RegValue ParseData(const String& data, int line) {
  RegValue v;
  if (!data.empty() && data[0] == '"') {
    size_t pos = 0;
    v.data = Unquote(data, pos, line);
    // Unquote has moved pos past the closing quote, so anything left over is refused.
    if (pos != data.size()) Bad(line, "text after string");
    return v;
  }
  if (StartsWith(data, "dword:")) {
    String digits = data.substr(6);
    // At most eight digits, so d cannot overflow. "dword:1f" gives 31 and is stored as the bytes
    // 1f 00 00 00.
    if (digits.empty() || digits.size() > 8) Bad(line, "bad dword");
    uint32_t d = 0;
    for (char c : digits) {
      int h = HexDigit(c);
      if (h < 0) Bad(line, "bad dword");
      d = (d << 4) | static_cast<uint32_t>(h);
    }
    v.type = REG_TYPE_DWORD;
    for (int i = 0; i < 4; ++i) v.data += static_cast<char>((d >> (8 * i)) & 0xFF);
    return v;
  }
  size_t colon = data.find(':');
  if (!StartsWith(data, "hex") || colon == String::npos) Bad(line, "unknown value type");
  String kind = data.substr(3, colon - 3);
  v.type = REG_TYPE_BINARY;
  if (!kind.empty()) {
    if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')') Bad(line, "bad hex type");
    // The "$" has the digits read as hex, matching the %x in FormatValue.
    auto t = ParseInteger("$" + kind.substr(1, kind.size() - 2));
    if (!t) Bad(line, "bad hex type");
    v.type = static_cast<uint32_t>(*t);
  }
  String bytes = data.substr(colon + 1);
  size_t i = 0;
  while (i < bytes.size()) {
    if (i + 1 >= bytes.size() || HexDigit(bytes[i]) < 0 || HexDigit(bytes[i + 1]) < 0) Bad(line, "bad hex byte");
    v.data += static_cast<char>(HexDigit(bytes[i]) * 16 + HexDigit(bytes[i + 1]));
    i += 2;
    // After a byte comes either the end or a comma with more behind it. The i++ steps over the
    // comma within the test, so "01,02," is refused for its last comma.
    if (i < bytes.size() && (bytes[i++] != ',' || i == bytes.size())) Bad(line, "bad hex list");
  }
  return v;
}

}  // namespace

String FormatRegedit4(const RegTree& tree) {
  String out = "REGEDIT4\r\n\r\n";
  // Both roots get a header even when they hold nothing.
  FormatKey(tree.local_machine, tree.local_machine.name, out);
  FormatKey(tree.current_user, tree.current_user.name, out);
  return out;
}

RegTree ParseRegedit4(std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  RegTree tree;
  if (lines.Count() == 0 || Trim(lines.Get(0)) != "REGEDIT4") Bad(1, "missing REGEDIT4 header");
  RegKey* current = nullptr;
  for (int i = 1; i < lines.Count(); ++i) {
    int line_no = i + 1;
    String line = lines.Get(i);
    // A value's hex list may go on over lines ending in a backslash.
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != String::npos && i + 1 < lines.Count())
      line = line.substr(0, line.size() - 1) + Trim(lines.Get(++i));
    String t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      if (t.back() != ']') Bad(line_no, "bad key line");
      auto parts = SplitKeyPath(t.substr(1, t.size() - 2));
      if (parts.empty()) Bad(line_no, "empty key");
      // Root names must match exactly, while the names below them are found in any letter case.
      if (parts[0] == "HKEY_LOCAL_MACHINE") current = &tree.local_machine;
      else if (parts[0] == "HKEY_CURRENT_USER") current = &tree.current_user;
      else Bad(line_no, "unknown root " + parts[0]);
      // Keys on the way are added when missing; a header seen twice goes on filling the same key.
      for (size_t p = 1; p < parts.size(); ++p) current = &current->FindOrAdd(parts[p]);
      continue;
    }
    if (!current) Bad(line_no, "value outside a key");
    String name;
    size_t pos = 0;
    if (t[0] == '@') {
      // The name stays empty, which is how a RegKey stores its default value.
      pos = 1;
    } else if (t[0] == '"') {
      name = Unquote(t, pos, line_no);
    } else {
      Bad(line_no, "bad value line");
    }
    if (pos >= t.size() || t[pos] != '=') Bad(line_no, "missing '='");
    // A name given twice under one key ends up with the later data.
    current->SetValue(name, ParseData(t.substr(pos + 1), line_no));
  }
  return tree;
}

}  // namespace trevosa::sim
