/*
 * Applies Windows path and file name rules to plain strings, without touching a disk. Resolving
 * splits a path into a drive and components, works on that list, and FormatWindowsPath joins it
 * again; FullWindowsPath chains the two. The wildcard and 8.3 functions stand apart and work on a
 * single name. Nothing is kept between calls.
 */
#include "platform/windows_path.h"

namespace trevosa {

static bool IsSeparator(char c) { return c == '\\' || c == '/'; }

static std::vector<String> SplitComponents(std::string_view text) { return SplitNonEmpty(text, "\\/"); }

static bool HasDrive(const String& s) {
  return s.size() >= 2 && s[1] == ':' && UpperAZ(s[0]) >= 'A' && UpperAZ(s[0]) <= 'Z';
}

std::optional<WindowsPath> ResolveWindowsPath(const String& path, const String& current_dir) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return std::nullopt;
  WindowsPath base;
  // The current directory must name a drive even when path is absolute.
  if (!HasDrive(current_dir)) return std::nullopt;
  base.drive = UpperAZ(current_dir[0]);
  base.components = SplitComponents(std::string_view(current_dir).substr(2));

  WindowsPath result;
  std::string_view rest = path;
  if (HasDrive(path)) {
    result.drive = UpperAZ(path[0]);
    rest = rest.substr(2);
    if (rest.empty() || !IsSeparator(rest[0])) {
      // "D:name" is relative to the current directory only on the current drive.
      if (result.drive == base.drive) result.components = base.components;
    }
  } else {
    result.drive = base.drive;
    // A leading separator restarts at the root: from "C:\Work", "\A" gives "C:\A" while "A" gives
    // "C:\Work\A".
    if (rest.empty() || !IsSeparator(rest[0])) result.components = base.components;
  }
  for (String& part : SplitComponents(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (result.components.empty()) return std::nullopt;
      result.components.pop_back();
      continue;
    }
    // Win32 drops trailing dots and blanks of every component.
    while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
    // A component of nothing but dots and blanks, such as "...", vanishes.
    if (part.empty()) continue;
    result.components.push_back(part);
  }
  return result;
}

String FormatWindowsPath(const WindowsPath& path) {
  String r(1, path.drive);
  r += ":\\";
  for (size_t i = 0; i < path.components.size(); ++i) {
    if (i) r += '\\';
    r += path.components[i];
  }
  return r;
}

String FullWindowsPath(const String& path, const String& current_dir) {
  auto resolved = ResolveWindowsPath(path, current_dir);
  if (!resolved) return path;
  String full = FormatWindowsPath(*resolved);
  if (!path.empty() && IsSeparator(path.back())) full = IncludeTrailingBackslash(full);
  return full;
}

// Matches without recursion by remembering the latest '*' and how much of the name it has
// swallowed. On a mismatch the star takes one more character and matching resumes behind it: for
// "abcb" against "*b", the first "b" fails at the "c", the star grows, and the last "b" matches.
static bool Match(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || UpperAZ(pattern[p]) == UpperAZ(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesWildcard(const String& name, const String& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (Match(name, pattern)) return true;
  // "name.*" also matches "name" without extension, as on Windows.
  if (EndsWith(pattern, ".*") && name.find('.') == String::npos)
    return Match(name, std::string_view(pattern).substr(0, pattern.size() - 2));
  return false;
}

static bool IsShortChar(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return false;
  return String(" \"*+,/:;<=>?[\\]|.").find(c) == String::npos;
}

// Splits at the first dot, so a second dot lands in the extension and is rejected by IsShortChar:
// "a.b.c" is no short name. Lower case is accepted.
bool IsShortName(const String& name) {
  if (name == "." || name == "..") return true;
  size_t dot = name.find('.');
  String base = name.substr(0, dot);
  String ext = dot == String::npos ? String() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != String::npos && ext.empty()) return false;
  for (char c : base + ext)
    if (!IsShortChar(c)) return false;
  return true;
}

// Splits at the last dot, drops blanks and dots, and shortens the base to leave room for the tail:
// "My Report.2024.html" with 1 gives "MYREPO~1.HTM". The caller picks n; whether the alias is
// taken is not checked here.
String MakeShortName(const String& long_name, int n) {
  size_t dot = long_name.rfind('.');
  // A name whose only dot comes first has no extension: ".profile" becomes "PROFIL~1".
  if (dot == 0) dot = String::npos;
  String base, ext;
  auto clean = [](std::string_view s, size_t limit) {
    String out;
    for (char c : s) {
      if (c == ' ' || c == '.') continue;
      out += IsShortChar(c) ? UpperAZ(c) : '_';
      if (out.size() == limit) break;
    }
    return out;
  };
  String tail = "~" + std::to_string(n);
  base = clean(std::string_view(long_name).substr(0, dot), 8 - tail.size());
  if (dot != String::npos) ext = clean(std::string_view(long_name).substr(dot + 1), 3);
  // Nothing is left of a base made of blanks or dots, so " .txt" becomes "_~1.TXT".
  if (base.empty()) base = "_";
  base += tail;
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace trevosa
