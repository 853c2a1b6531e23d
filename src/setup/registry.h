// Accessors of profile (INI) files and of the registry.
#pragma once

#include "base/string_list.h"
#include "platform/profile_store.h"
#include "platform/registry_store.h"

namespace trevosa {

// A profile file; every read goes to the file and every write is written through.
class TIniFile {
 public:
  TIniFile(ProfileStore& store, String file_name) : store_(store), file_(std::move(file_name)) {}
  const String& FileName() const { return file_; }

  String ReadString(const String& section, const String& key, const String& def) const;
  int32_t ReadInteger(const String& section, const String& key, int32_t def) const;
  bool ReadBool(const String& section, const String& key, bool def) const;
  // Clears list, then adds the key names of the section in file order.
  void ReadSection(const String& section, TStringList& list) const;
  // Throws EIniFileException "Unable to write to <file>" when the system refuses.
  void WriteString(const String& section, const String& key, const String& value);
  void DeleteKey(const String& section, const String& key);
  void EraseSection(const String& section);

 private:
  ProfileStore& store_;
  String file_;
};

// The registry: a root key and at most one open current key.
class TRegistry {
 public:
  explicit TRegistry(RegistryStore& store) : store_(store) {}
  RegRoot RootKey() const { return root_; }
  void SetRootKey(RegRoot root);  // closes the current key

  // Opens path below the current key, or below the root when none is open or path begins
  // with a backslash; create makes missing keys. On success the key becomes current.
  bool OpenKey(const String& path, bool create);
  void CloseKey() { has_current_ = false; current_.clear(); }
  bool KeyExists(const String& path);
  bool ValueExists(const String& name);
  // The string value name of the current key; empty when absent. A value of another type
  // throws ERegistryException "Invalid data type for '<name>'".
  String ReadString(const String& name);
  void WriteString(const String& name, const String& value);
  // A REG_DWORD value: four bytes, least significant first.
  void WriteInteger(const String& name, uint32_t value);
  bool DeleteKey(const String& path);
  bool DeleteValue(const String& name);
  bool HasCurrentKey() const { return has_current_; }
  const String& CurrentPath() const { return current_; }

 protected:
  String Resolve(const String& path) const;
  RegistryStore& store_;
  RegRoot root_ = RegRoot::CurrentUser;
  struct Saved {
    bool has_current;
    String current;
  };
  Saved Save() const { return {has_current_, current_}; }
  void Restore(const Saved& saved) {
    has_current_ = saved.has_current;
    current_ = saved.current;
  }
  bool has_current_ = false;
  String current_;
};

// A registry key seen as an INI file: sections are subkeys, idents string values.
class TRegIniFile : public TRegistry {
 public:
  // Opens (creating) base below HKEY_CURRENT_USER.
  TRegIniFile(RegistryStore& store, const String& base);

  String ReadString(const String& section, const String& ident, const String& def);
  // Throws ERegistryException "Failed to create key <section>" when the subkey cannot be made.
  void WriteString(const String& section, const String& ident, const String& value);
  void EraseSection(const String& section) { DeleteKey(section); }
};

}  // namespace trevosa
