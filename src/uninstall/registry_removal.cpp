#include "uninstall/registry_removal.h"

namespace trevosa::uninstall {

namespace {

String Before(const String& text, char c) {
  size_t p = text.find(c);
  return p == String::npos ? String() : text.substr(0, p);
}

}  // namespace

// Stands in for the install run's EraseRegistryPath until that lands; the reading is the same:
// a root name starting "HKEY_" selects HKEY_LOCAL_MACHINE when it names it, otherwise
// HKEY_CURRENT_USER; the rest is a base key and the key below it.
void EraseLoggedRegistryPath(Services& services, const String& logged) {
  String path = logged;
  const String root = Before(path, '\\');
  RegRoot hive = RegRoot::CurrentUser;
  String base = root;
  if (UpperCaseAZ(root.substr(0, 5)) == "HKEY_") {
    if (UpperCaseAZ(root).find("HKEY_LOCAL_MACHINE") != String::npos) hive = RegRoot::LocalMachine;
    path = path.substr(root.size() + 1);
    base = Before(path, '\\');
  }
  const size_t p = path.find('\\');
  const String rest = p == String::npos ? path : path.substr(p + 1);
  // Nothing below a base key names nothing: a top-level key ("Software") is never erased, also
  // not through empty names ("Software\\").
  if (base.empty() || SplitNonEmpty(rest, "\\").empty()) return;
  services.registry.DeleteKey(hive, base + "\\" + rest);
}

}  // namespace trevosa::uninstall
