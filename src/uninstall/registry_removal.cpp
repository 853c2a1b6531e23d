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

}  // namespace trevosa::uninstall
