#include "setup/registration_lookup.h"

#include "setup/registry.h"

namespace trevosa {

String RegisteredUninstallString(Services& services, const String& title, RegRoot root) {
  TRegistry registry(services.registry);
  registry.SetRootKey(root);
  if (!registry.OpenKey(install::kUninstallKey + 1 + title, false)) return String();
  try {
    return registry.ReadString("UninstallString");
  } catch (const Exception&) {
    return String();  // a value of another type names no directory
  }
}

String UninstallStringDirectory(const String& value) {
  if (!value.empty() && value[0] == '"') {
    const size_t close = value.find('"', 1);
    return ExtractFilePath(value.substr(1, close == String::npos ? String::npos : close - 1));
  }
  return ExtractFilePath(value);
}

}  // namespace trevosa
