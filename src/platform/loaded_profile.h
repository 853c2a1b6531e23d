// A profile file read once, whole, and answered from memory.
#pragma once

#include "platform/portable/ini_text.h"
#include "platform/profile_store.h"

namespace trevosa {

// A configuration read value by value through the profile service reads its file once per
// value, and a read that fails gives the default as if the key were absent: one failed read
// among many leaves a setting out without a word. Read whole, the file is read or it is not.
// Answers every file name from the one text; writes are refused.
class LoadedProfile : public ProfileStore {
 public:
  explicit LoadedProfile(std::string_view text) : ini_(text) {}

  String GetString(const String&, const String& section, const String& key, const String& def) override {
    return ProfileString(ini_, section, key, def);
  }
  std::vector<String> GetKeyNames(const String&, const String& section) override {
    return ProfileKeyNames(ini_, section);
  }
  bool WriteString(const String&, const String&, const String&, const String&) override { return false; }
  bool DeleteKey(const String&, const String&, const String&) override { return false; }
  bool DeleteSection(const String&, const String&) override { return false; }

 private:
  IniText ini_;
};

}  // namespace trevosa
