#include "install/previous_install.h"

#include "install/uninstall_log_sections.h"
#include "platform/portable/ini_text.h"
#include "transaction/transaction.h"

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
  for (const String& file : log.KeyNames(kInstalledFilesSection)) {
    // Only a full path names a file of the install: a relative name (a damaged log) would be
    // a file of whatever folder setup was started from, and the upgrade retires these files.
    if (!transaction::IsPlainFullPath(file)) continue;
    previous.installed_files.Add(file);
    previous.installed_file_list.push_back(file);
  }
  previous.created_keys = log.KeyNames(kCreatedKeysSection);
  const String journal_path = ExtractFilePath(log_path) + transaction::kKeptJournalName;
  try {
    if (files.FileExists(journal_path)) {
      transaction::Journal journal = transaction::ParseJournal(files.ReadWholeFile(journal_path));
      if (journal.committed && SameTextAZ(journal.header.install_dir, ExtractFilePath(log_path)) &&
          transaction::KeepsItsOwnBackups(journal.header))
        previous.journal = std::move(journal);
    }
  } catch (const Exception&) {
    // Without its journal the earlier install's backups are not carried on.
  }
  return previous;
}

}  // namespace trevosa::install
