// An in-memory registry tree and its REGEDIT4 text form.
#pragma once

#include <memory>
#include <vector>

#include "platform/registry_store.h"

namespace trevosa::sim {

struct RegKey {
  String name;
  std::vector<std::pair<String, RegValue>> values;  // in insertion order; "" is the default value
  std::vector<std::unique_ptr<RegKey>> subkeys;

  RegKey* Find(const String& child) const;  // without regard to case
  RegKey& FindOrAdd(const String& child);
  const RegValue* Value(const String& value_name) const;
  void SetValue(const String& value_name, const RegValue& value);
  bool RemoveValue(const String& value_name);
  bool RemoveSubkey(const String& child);
};

// The two roots a machine has.
struct RegTree {
  RegKey local_machine{"HKEY_LOCAL_MACHINE", {}, {}};
  RegKey current_user{"HKEY_CURRENT_USER", {}, {}};
  RegKey& Root(RegRoot root) { return root == RegRoot::LocalMachine ? local_machine : current_user; }
};

// Splits "A\B\C" into its key names; empty names (doubled or edge backslashes) are dropped.
std::vector<String> SplitKeyPath(const String& path);

// REGEDIT4 text. Parse throws Exception("Bad registry file: line N: ...") on malformed input.
String FormatRegedit4(const RegTree& tree);
RegTree ParseRegedit4(std::string_view text);

}  // namespace trevosa::sim
