/*
 * Tries the title as a key name directly and, failing that, compares it with the subkey names one
 * by one through SameTitle.
 */
#include "uninstall/registered_title.h"

#include "setup/app_title.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::uninstall {

String RegisteredTitle(Services& services, const String& title, RegRoot root) {
  const String list = ExcludeTrailingBackslash(kUninstallKey);
  if (title.empty()) return String();
  // A backslash would name a key further down.
  if (title.find('\\') == String::npos && services.registry.KeyExists(root, list + "\\" + title))
    return title;
  // A title with a backslash skips the direct lookup and can match only here.
  for (const String& name : services.registry.SubKeyNames(root, list))
    if (SameTitle(name, title)) return name;
  return String();
}

}  // namespace trevosa::uninstall
