/*
 * Reads and writes settings through stores passed in by reference: profile files by section and
 * key, registry values by root, path and name. TRegistry's open key is no more than has_current_
 * and current_, a path below root_, which OpenKey sets and the value methods need. TRegIniFile
 * builds on that: it moves the current key to a section for one call, then puts the base key back.
 */
#include "setup/registry.h"

#include "base/exceptions.h"

namespace trevosa {

// ---- TIniFile ----

String TIniFile::ReadString(const String& section, const String& key, const String& def) const {
  return store_.GetString(file_, section, key, def);
}

int32_t TIniFile::ReadInteger(const String& section, const String& key, int32_t def) const {
  // Text that ParseInteger turns down gives def instead of an error.
  auto value = ParseInteger(ReadString(section, key, String()));
  return value ? *value : def;
}

bool TIniFile::ReadBool(const String& section, const String& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::ReadSection(const String& section, TStringList& list) const {
  list.Clear();
  for (const String& name : store_.GetKeyNames(file_, section)) list.Add(name);
}

void TIniFile::WriteString(const String& section, const String& key, const String& value) {
  if (!store_.WriteString(file_, section, key, value)) throw EIniFileException("Unable to write to " + file_);
}

void TIniFile::DeleteKey(const String& section, const String& key) { store_.DeleteKey(file_, section, key); }

void TIniFile::EraseSection(const String& section) {
  // A refused delete is an error only while the section still has keys, so erasing a section that
  // is not there passes.
  if (!store_.DeleteSection(file_, section) && !store_.GetKeyNames(file_, section).empty())
    throw EIniFileException("Unable to write to " + file_);
}

// ---- TRegistry ----

void TRegistry::SetRootKey(RegRoot root) {
  // current_ is a path below the old root; if kept, it would name a different key below the new
  // one.
  CloseKey();
  root_ = root;
}

String TRegistry::Resolve(const String& path) const {
  bool from_root = !has_current_ || StartsWith(path, "\\");
  String relative = StartsWith(path, "\\") ? path.substr(1) : path;
  // With Software\Acme as the current key, "Setup" gives Software\Acme\Setup, "\Classes" gives
  // Classes, and an empty path gives the current key itself.
  if (from_root || current_.empty()) return relative;
  return relative.empty() ? current_ : current_ + "\\" + relative;
}

bool TRegistry::OpenKey(const String& path, bool create) {
  String full = Resolve(path);
  bool ok = create ? store_.CreateKey(root_, full) : store_.KeyExists(root_, full);
  // A failed open leaves the former current key in place.
  if (ok) {
    has_current_ = true;
    current_ = full;
  }
  return ok;
}

bool TRegistry::KeyExists(const String& path) { return store_.KeyExists(root_, Resolve(path)); }

bool TRegistry::ValueExists(const String& name) {
  return has_current_ && store_.QueryValue(root_, current_, name).has_value();
}

String TRegistry::ReadString(const String& name) {
  if (!has_current_) return String();
  auto value = store_.QueryValue(root_, current_, name);
  if (!value) return String();
  if (value->type != REG_TYPE_SZ && value->type != REG_TYPE_EXPAND_SZ)
    throw ERegistryException("Invalid data type for '" + name + "'");
  return value->data;
}

void TRegistry::WriteString(const String& name, const String& value) {
  if (!has_current_ || !store_.SetValue(root_, current_, name, RegValue{REG_TYPE_SZ, value}))
    throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::WriteInteger(const String& name, uint32_t value) {
  if (!has_current_ || !store_.SetValue(root_, current_, name, RegDword(value)))
    throw ERegistryException("Failed to set data for '" + name + "'");
}

bool TRegistry::DeleteKey(const String& path) {
  String full = Resolve(path);
  // An empty result stands for the root itself, which must not be deleted.
  if (full.empty()) return false;
  return store_.DeleteKey(root_, full);
}

bool TRegistry::DeleteValue(const String& name) { return has_current_ && store_.DeleteValue(root_, current_, name); }

// ---- TRegIniFile ----

TRegIniFile::TRegIniFile(RegistryStore& store, const String& base) : TRegistry(store) { OpenKey(base, true); }

String TRegIniFile::ReadString(const String& section, const String& ident, const String& def) {
  Saved saved = Save();
  String result = def;
  // ValueExists tells a missing value, which gives def, from a stored empty one; opening without
  // create keeps a read from making keys.
  if (OpenKey(section, false) && ValueExists(ident)) result = TRegistry::ReadString(ident);
  Restore(saved);
  return result;
}

void TRegIniFile::WriteString(const String& section, const String& ident, const String& value) {
  // OpenKey resolves section against the current key, so the base must be put back on success and
  // on failure; otherwise writing to A and then to B would land in A\B.
  Saved saved = Save();
  if (!OpenKey(section, true)) {
    Restore(saved);
    throw ERegistryException("Failed to create key " + section);
  }
  try {
    TRegistry::WriteString(ident, value);
  } catch (...) {
    Restore(saved);
    throw;
  }
  Restore(saved);
}

}  // namespace trevosa
