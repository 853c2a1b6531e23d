// Byte-string helpers for Windows-style text and paths.
// Strings hold bytes of the ANSI code page; letter-case folding touches A-Z / a-z only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trevosa {

using String = std::string;

char UpperAZ(char c);
char LowerAZ(char c);
String UpperCaseAZ(std::string_view s);
String LowerCaseAZ(std::string_view s);
// Equal without regard to the case of the letters A to Z.
bool SameTextAZ(std::string_view a, std::string_view b);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
// Removes blanks and control characters (<= ' ') from both ends.
String Trim(std::string_view s);

// Path pieces, split at the last '\' or ':' the way Windows file names are.
String ExtractFileName(std::string_view path);   // after the last '\' or ':'
String ExtractFilePath(std::string_view path);   // up to and including the last '\' or ':'
String IncludeTrailingBackslash(std::string_view path);
String ExcludeTrailingBackslash(std::string_view path);

// A whole signed 32-bit number: decimal, "$" hex, or "0x"/"0X" hex; nothing else.
std::optional<int32_t> ParseInteger(std::string_view s);

// One character of the Windows ANSI code page (Windows-1252) and its Unicode code unit; a
// character the code page lacks becomes '?'.
char16_t AnsiCharToUnicode(unsigned char c);
char UnicodeToAnsiChar(char16_t u);

// The non-empty pieces of text between any of the separator characters.
std::vector<String> SplitNonEmpty(std::string_view text, std::string_view separators);

// Two-digit zero-padded decimal, as in "hhnnss" time stamps.
String TwoDigits(int value);

}  // namespace trevosa
