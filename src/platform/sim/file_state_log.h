// attributes.txt of a simulated machine: the file states the host folders cannot keep (the
// attributes other than Archive, and the files in use by another program), by key (the
// upper-cased Windows path). A log, one line per change, so that a change costs one appended
// line however many entries there are:
//   "A <8 hex digits> <KEY>"  the key's attributes       "-A <KEY>"  back to Archive alone
//   "U <KEY>"                 the file is in use          "-U <KEY>"  no longer in use
// The last line about a key wins. Tidied, the file has one line per entry in key order, so an
// empty file is no state at all. Lines of any other shape are passed over.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "base/text.h"

namespace trevosa::sim {

struct FileStates {
  std::map<String, uint32_t> attributes;
  std::set<String> in_use;
  bool operator==(const FileStates&) const = default;
};

// Applies each line of text to states, in order; gives how many lines it applied.
size_t ReplayFileStateLog(std::string_view text, FileStates& states);

// Attributes as the state file writes them: eight upper-case hex digits.
String AttributesHex(uint32_t attributes);

// The lines of each change.
String AttributesLine(const String& key, uint32_t attributes);
String AttributesGoneLine(const String& key);
String InUseLine(const String& key, bool in_use);

// The tidy text of states: one line per entry.
String FileStateText(const FileStates& states);

}  // namespace trevosa::sim
