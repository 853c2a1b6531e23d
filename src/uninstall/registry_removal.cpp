#include "uninstall/registry_removal.h"

#include "install/registry_entries.h"

namespace trevosa::uninstall {

// The log is outside input: a path that names a root alone, or one key right below a root
// ("HKEY_LOCAL_MACHINE\Software", "Software\\"), would take every application's keys with it.
// Only a key at least two levels below its root is erased.
bool EraseLoggedRegistryPath(Services& services, const String& path) {
  std::vector<String> parts = SplitNonEmpty(path, "\\");
  if (!parts.empty() && UpperCaseAZ(parts.front().substr(0, 5)) == "HKEY_" && path.find('\\') != String::npos)
    parts.erase(parts.begin());
  if (parts.size() < 2) return false;
  install::EraseRegistryPath(services, path);
  return true;
}

KeyRemoval RemoveCreatedKeyIfEmpty(Services& services, const String& path) {
  std::vector<String> parts = SplitNonEmpty(path, "\\");
  if (parts.size() < 3) return KeyRemoval::Refused;
  const std::optional<RegRoot> root = RegRootNamed(parts.front());
  if (!root) return KeyRemoval::Refused;
  String key;
  for (size_t i = 1; i < parts.size(); ++i) key += (i > 1 ? "\\" : "") + parts[i];
  RegistryStore& registry = services.registry;
  if (!registry.KeyExists(*root, key)) return KeyRemoval::Gone;
  if (!registry.SubKeyNames(*root, key).empty() || !registry.ValueNames(*root, key).empty()) return KeyRemoval::HoldsData;
  return registry.DeleteKey(*root, key) ? KeyRemoval::Removed : KeyRemoval::HoldsData;
}

}  // namespace trevosa::uninstall
