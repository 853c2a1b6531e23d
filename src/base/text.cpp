/*
 * Helpers for byte strings that depend on no locale: case folding, trimming, path splitting,
 * Windows-1252 conversion and number parsing. They keep no state and return new values, so calls
 * can come in any order. The case-blind comparison and the hex digits both rest on UpperAZ, and
 * both path extractors on NameStart, so their two results joined always give the path back.
 */
#include "base/text.h"

#include <array>
#include <cstdio>

namespace trevosa {

char UpperAZ(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAZ(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

String UpperCaseAZ(std::string_view s) {
  String r(s);
  for (char& c : r) c = UpperAZ(c);
  return r;
}

String LowerCaseAZ(std::string_view s) {
  String r(s);
  for (char& c : r) c = LowerAZ(c);
  return r;
}

bool SameTextAZ(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAZ(a[i]) != UpperAZ(b[i])) return false;
  return true;
}

// substr stops at the end of s, so an s shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view s, std::string_view suffix) {
  // The size test must come first, or the subtraction would wrap around.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

String Trim(std::string_view s) {
  // The casts to unsigned char below keep bytes from 0x80 up, which a signed char would make
  // negative and so trim as blanks.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return String(s.substr(b, e - b));
}

static size_t NameStart(std::string_view path) {
  // For c:\dir\a.txt the last backslash is at 6, so the name starts at 7. A forward slash does not
  // split.
  size_t p = path.find_last_of("\\:");
  return p == std::string_view::npos ? 0 : p + 1;
}

String ExtractFileName(std::string_view path) { return String(path.substr(NameStart(path))); }
String ExtractFilePath(std::string_view path) { return String(path.substr(0, NameStart(path))); }

String IncludeTrailingBackslash(std::string_view path) {
  String r(path);
  // An empty path becomes a lone backslash.
  if (r.empty() || r.back() != '\\') r += '\\';
  return r;
}

String ExcludeTrailingBackslash(std::string_view path) {
  String r(path);
  if (!r.empty() && r.back() == '\\') r.pop_back();
  return r;
}

namespace {

// Windows-1252 characters 0x80..0x9F; the rest of the code page maps to the same code point.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t AnsiCharToUnicode(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t{c};
}

char UnicodeToAnsiChar(char16_t u) {
  // These codes are the same in both sets; the others are looked up in the table, where 0x20AC at
  // index 0 gives 0x80.
  if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return static_cast<char>(u);
  for (size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == u) return static_cast<char>(0x80 + i);
  return '?';
}

std::optional<int32_t> ParseInteger(std::string_view s) {
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  // Needs a digit after the prefix: a bare "0x" is read as decimal and fails at the x.
  if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  // Refuses empty text, a lone sign and a lone "$".
  if (i >= s.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && UpperAZ(c) >= 'A' && UpperAZ(c) <= 'F') digit = UpperAZ(c) - 'A' + 10;
    else return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Testing after each digit keeps value within 32 bits before the next step, so the 64-bit
    // product cannot overflow however long the text is.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  // Hex literals may name the full 32-bit pattern (0xFFFFFFFF is -1); decimals must fit.
  if (base == 10) {
    // The negative side reaches one further, so -2147483648 is accepted; the 64-bit negation below
    // can hold it.
    if (value > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
    int64_t v = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return static_cast<int32_t>(v);
  }
  uint32_t bits = static_cast<uint32_t>(value);
  // Negates modulo 2^32: "-$1" gives 0xFFFFFFFF, which is -1.
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

std::vector<String> SplitNonEmpty(std::string_view text, std::string_view separators) {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    // Skips empty pieces: "a,,b" cut at commas gives a and b. When no separator is left, end is
    // the text's size and the next start lies past it, which ends the loop.
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

String TwoDigits(int value) {
  char buf[16];
  // The width is a minimum: 5 gives "05", but 123 stays "123".
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

}  // namespace trevosa
