#include "install/previous_install.h"

#include "platform/portable/ini_text.h"
#include "setup/earlier_install.h"
#include "setup/uninstall_log_sections.h"
#include "transaction/transaction.h"

namespace trevosa::install {

PreviousInstall ReadPreviousInstall(FileSystem& files, const String& log_path, const String& title) {
  PreviousInstall previous;
  if (!files.FileExists(log_path)) return previous;
  // A log or journal that is there but cannot be read stops the install, which then undoes
  // itself: going on as if there were no earlier install would lose what it installed (the
  // new log would no longer name its files and folders, and its shared files would be counted
  // twice).
  const String text = files.ReadWholeFile(log_path);
  // Read as a whole: the profile service gives at most 16 KB of key names per section.
  const IniText log(text);
  if (!LogNamesTitle(log, title)) return previous;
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
  if (files.FileExists(journal_path)) {
    const String journal_text = files.ReadWholeFile(journal_path);
    try {
      transaction::Journal journal = transaction::ParseJournal(journal_text);
      if (journal.committed && SameTextAZ(journal.header.install_dir, ExtractFilePath(log_path)) &&
          transaction::KeepsItsOwnBackups(journal.header))
        previous.journal = std::move(journal);
    } catch (const transaction::EJournalError&) {
      // A damaged journal: the earlier install's backups are not carried on.
    }
  }
  return previous;
}

}  // namespace trevosa::install
