#include "install/previous_install.h"

#include "install/uninstall_log_sections.h"
#include "platform/portable/ini_text.h"

namespace trevosa::install {

PreviousInstall ReadPreviousInstall(FileSystem& files, const String& log_path, const String& title) {
  PreviousInstall previous;
  if (!files.FileExists(log_path)) return previous;
  String text;
  try {
    text = files.ReadWholeFile(log_path);
  } catch (const Exception&) {
    return previous;
  }
  // Read as a whole: the profile service gives at most 16 KB of key names per section.
  const IniText log(text);
  auto logged_title = log.Get(kNameSection, kTitleKey);
  if (!logged_title || StripProfileQuotes(*logged_title) != title) return previous;
  for (const String& dir : log.KeyNames(kCreatedFoldersSection))
    if (files.DirectoryExists(dir)) previous.created_folders.push_back(dir);
  for (const String& file : log.KeyNames(kInstalledFilesSection)) previous.installed_files.Add(file);
  previous.created_keys = log.KeyNames(kCreatedKeysSection);
  return previous;
}

}  // namespace trevosa::install
