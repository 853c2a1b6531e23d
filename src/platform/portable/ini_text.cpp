/*
 * Keeps a profile as a plain list of lines and parses them afresh on each lookup, so edits have no
 * index to keep in step and lines not edited keep their text. FindSection turns a name into a
 * range of line indexes and FindKey searches inside it; reads, Set and the deletions build on
 * these. A Range is stale once lines are inserted or erased. ProfileString and ProfileKeyNames add
 * the profile service's size limits on top.
 */
#include "platform/portable/ini_text.h"

#include <algorithm>

#include "base/string_list.h"

namespace trevosa {

namespace {

std::optional<String> SectionName(const String& line) {
  String t = Trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  size_t close = t.find(']');
  // The length close - 1 leaves out both brackets: in "[ab]" close is 3, so 2 characters are
  // taken. Without a "]" the rest of the line is the name, and text after "]" is ignored.
  return Trim(t.substr(1, close == String::npos ? String::npos : close - 1));
}

// Key name of a line inside a section; comment lines have none.
std::optional<String> KeyName(const String& line) {
  String t = Trim(line);
  if (t.empty() || t[0] == ';') return std::nullopt;
  // A line without "=" is a key name as a whole, while "=x" gives an empty name, which KeyNames
  // leaves out.
  return Trim(t.substr(0, t.find('=')));
}

}  // namespace

IniText::IniText(std::string_view text) {
  TStringList list;
  list.SetText(text);
  for (const auto& e : list) lines_.push_back(e.text);
}

// The first section of that name wins; a later one of the same name is reached only after the
// first is deleted.
std::optional<IniText::Range> IniText::FindSection(const String& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionName(lines_[i]);
    if (!name || !SameTextAZ(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end])) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniText::FindKey(const Range& range, const String& key) const {
  for (size_t i = range.header + 1; i < range.end; ++i) {
    auto name = KeyName(lines_[i]);
    if (name && SameTextAZ(*name, key)) return i;
  }
  return std::nullopt;
}

std::optional<String> IniText::Get(const String& section, const String& key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  auto at = FindKey(*range, key);
  if (!at) return std::nullopt;
  const String& line = lines_[*at];
  size_t eq = line.find('=');
  // Only the first "=" splits, so "a=b=c" gives "b=c". A key without "=" is present with an empty
  // value, which is not the same as nullopt.
  return eq == String::npos ? String() : Trim(line.substr(eq + 1));
}

std::optional<String> IniText::GetUnquoted(const String& section, const String& key) const {
  auto value = Get(section, key);
  if (value) *value = StripProfileQuotes(*value);
  return value;
}

std::vector<String> IniText::KeyNames(const String& section) const {
  std::vector<String> names;
  auto range = FindSection(section);
  if (!range) return names;
  for (size_t i = range->header + 1; i < range->end; ++i)
    if (auto name = KeyName(lines_[i]); name && !name->empty()) names.push_back(*name);
  return names;
}

std::vector<String> IniText::SectionNames() const {
  std::vector<String> names;
  for (const String& line : lines_) {
    auto name = SectionName(line);
    if (!name) continue;
    const bool seen = std::any_of(names.begin(), names.end(), [&](const String& n) { return SameTextAZ(n, *name); });
    if (!seen) names.push_back(*name);
  }
  return names;
}

void IniText::Set(const String& section, const String& key, const String& value) {
  String line = key + "=" + value;
  auto range = FindSection(section);
  if (!range) {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.push_back("");
    lines_.push_back("[" + section + "]");
    lines_.push_back(line);
    return;
  }
  if (auto at = FindKey(*range, key)) {
    // The whole line is replaced, so the key takes the caller's spelling and blanks around the old
    // "=" are lost.
    lines_[*at] = line;
    return;
  }
  // A new key goes above the blank lines that end the section, so they still set off the next one.
  // With the header at 0, a key at 1 and a blank at 2, insert moves from 3 to 2. It stops right
  // below the header.
  size_t insert = range->end;
  while (insert > range->header + 1 && Trim(lines_[insert - 1]).empty()) --insert;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), line);
}

bool IniText::DeleteKey(const String& section, const String& key) {
  auto range = FindSection(section);
  if (!range) return false;
  auto at = FindKey(*range, key);
  if (!at) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  return true;
}

bool IniText::DeleteSection(const String& section) {
  auto range = FindSection(section);
  if (!range) return false;
  // The blank line that set the section apart goes with it.
  size_t first = range->header;
  if (first > 0 && Trim(lines_[first - 1]).empty()) --first;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  return true;
}

String IniText::Text() const {
  String r;
  for (const String& l : lines_) r += l + "\r\n";
  return r;
}

String StripProfileQuotes(const String& value) {
  // The size check keeps a lone quote from being taken as both opening and closing quote.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

String ProfileString(const IniText& ini, const String& section, const String& key, const String& def) {
  auto value = ini.Get(section, key);
  // A key with an empty value gives an empty string, not def; def keeps its quotes.
  String result = value ? StripProfileQuotes(*value) : Trim(def);
  if (result.size() > 2047) result.resize(2047);
  return result;
}

std::vector<String> ProfileKeyNames(const IniText& ini, const String& section) {
  // The service returns the names NUL-separated in a 16384-byte buffer.
  size_t used = 0;
  std::vector<String> fitting;
  for (const String& n : ini.KeyNames(section)) {
    // Each name costs its length plus a NUL, and one byte stays free for the NUL that ends the
    // list: a first name of 16382 characters fits, one of 16383 does not. The first that does not
    // fit ends the list, even if shorter ones follow.
    if (used + n.size() + 1 >= 16384) break;
    used += n.size() + 1;
    fitting.push_back(n);
  }
  return fitting;
}

}  // namespace trevosa
