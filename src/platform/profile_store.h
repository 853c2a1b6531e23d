// Windows profile (INI) files. A bare file name stands for a file of the Windows directory.
#pragma once

#include <vector>

#include "base/text.h"

namespace trevosa {

// The file a profile name stands for: a full path stays, anything else is taken relative to
// the Windows directory (no trailing backslash).
inline String ProfileFilePath(const String& name, const String& windows_dir) {
  const bool full = (name.size() >= 2 && name[1] == ':') || StartsWith(name, "\\");
  return full ? name : windows_dir + "\\" + name;
}

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // Up to 2047 characters of the value, blanks and one pair of enclosing quotes removed;
  // def when the file, section or key is absent.
  virtual String GetString(const String& file, const String& section, const String& key,
                           const String& def) = 0;
  virtual bool WriteString(const String& file, const String& section, const String& key,
                           const String& value) = 0;
  virtual bool DeleteKey(const String& file, const String& section, const String& key) = 0;
  virtual bool DeleteSection(const String& file, const String& section) = 0;
  // Key names of the section in file order, at most 16384 bytes of them.
  virtual std::vector<String> GetKeyNames(const String& file, const String& section) = 0;
};

}  // namespace trevosa
