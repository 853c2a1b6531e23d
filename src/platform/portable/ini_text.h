// Reading and editing the text of a profile (INI) file the way the Windows profile service does:
// sections and keys without regard to case, blanks around names and values ignored.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

namespace trevosa {

class IniText {
 public:
  explicit IniText(std::string_view text);

  // The raw value (blanks trimmed, quotes kept); nullopt when section or key is absent.
  std::optional<String> Get(const String& section, const String& key) const;
  // The value as a profile read gives it: one pair of enclosing quotes removed.
  std::optional<String> GetUnquoted(const String& section, const String& key) const;
  std::vector<String> KeyNames(const String& section) const;
  // Names of the sections in file order; a name that occurs twice is given once, as lookups
  // only ever reach its first section.
  std::vector<String> SectionNames() const;
  void Set(const String& section, const String& key, const String& value);
  bool DeleteKey(const String& section, const String& key);
  bool DeleteSection(const String& section);
  String Text() const;  // lines joined with CR LF

 private:
  struct Range {
    size_t header;  // index of the "[section]" line
    size_t end;     // one past the section's last line
  };
  std::optional<Range> FindSection(const String& section) const;
  std::optional<size_t> FindKey(const Range& range, const String& key) const;
  std::vector<String> lines_;
};

// Removes one pair of matching enclosing quotes (" or '), as profile reads do.
String StripProfileQuotes(const String& value);

// What a profile read of the text gives: the value without its enclosing quotes, or def
// trimmed when the section or key is absent; at most 2047 characters.
String ProfileString(const IniText& ini, const String& section, const String& key, const String& def);
// The section's key names as a profile read gives them: those that fit its 16384-byte buffer.
std::vector<String> ProfileKeyNames(const IniText& ini, const String& section);

}  // namespace trevosa
