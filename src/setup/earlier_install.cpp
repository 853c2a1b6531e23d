#include "setup/earlier_install.h"

#include "setup/uninstall_log_sections.h"

namespace trevosa {

bool LogNamesTitle(const IniText& log, const String& title) {
  const auto logged = log.GetUnquoted(install::kNameSection, install::kTitleKey);
  return logged && *logged == title;
}

bool HoldsInstallOf(FileSystem& files, const String& dir, const String& title) {
  try {
    return LogNamesTitle(IniText(files.ReadFileIfExists(dir + install::kUninstallLogName)), title);
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace trevosa
