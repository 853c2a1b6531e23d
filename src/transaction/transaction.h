// The install as a transaction. While one is open, every change made through Journaled()
// services is first written to a run journal in the temp folder, and whatever it would
// destroy is kept: a file that is replaced or deleted is moved into the backup folder, a file
// edited in place is copied there, a registry or INI value's old data goes into the record.
// Commit keeps the journal in the installation directory for the removal; Rollback undoes
// every change in reverse. A journal left unfinished by a program that ended is found and
// undone by the next start (recovery.h).
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/services.h"
#include "transaction/journal.h"

namespace trevosa::transaction {

// The journal a committed install keeps in its installation directory.
inline constexpr const char* kKeptJournalName = "install-journal.txt";
// The folder of the originals the install replaced, in the installation directory.
inline constexpr const char* kBackupFolderName = "install-backup";
// That folder of an install in install_dir, with its closing backslash.
String BackupFolderOf(const String& install_dir);
// Whether a journal's backups are in its install's own backup folder, where every install keeps
// them: the runs that read a kept journal move and delete files in that folder.
bool KeepsItsOwnBackups(const JournalHeader& header);
// Run journals in the temp folder: this prefix, a number, ".txt".
inline constexpr const char* kRunJournalPrefix = "Trevosa Install Journal ";

class Transaction {
 public:
  explicit Transaction(Services& raw);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The services to run the install with: the raw ones while no transaction is open.
  Services& Journaled() { return journaled_; }

  // Opens the run journal. Paths below each of excluded (the work directory) are the run's
  // own and are not journalled. Throws EOSError when the journal cannot be created.
  void Begin(const String& title, const String& install_dir, std::vector<String> excluded);
  bool Active() const { return journal_ != nullptr; }

  // Writes the kept journal (records as given, each replaced file's content hash and each
  // value's hash added) and the commit record, then deletes the run journal. Throws when the
  // kept journal cannot be written or a value cannot be read; the transaction is still open
  // then, for Rollback.
  void Commit(std::vector<Record> kept);
  // Undoes every journalled change, newest first. Gives what could not be undone; when that is
  // nothing, the run journal is deleted, otherwise it stays for the next start to finish.
  std::vector<String> Rollback();

  const std::vector<Record>& Records() const { return records_; }
  const JournalHeader& Header() const { return header_; }

  // Makes path the transaction's own without a record (a file it wrote through another name).
  void Claim(const String& path);

  // Called by the journaled services before each change.
  void BeforeWrite(const String& path);
  void BeforeReplaceAtRestart(const String& from, const String& to);
  bool MoveAsideForDelete(const String& path);  // true: the file was moved into the backup folder
  void BeforeEdit(const String& path);
  void BeforeCreateDirectory(const String& path);
  void BeforeCreateKey(RegRoot root, const String& path);
  void BeforeSetValue(RegRoot root, const String& path, const String& name);
  void BeforeDeleteKey(RegRoot root, const String& path);
  void BeforeIniWrite(const String& file, const String& section, const String& key);

 private:
  class Files;
  class Registry;
  class Profiles;
  class LinkShell;

  void Append(const Record& record, bool flush);
  bool Excluded(const String& path) const;
  bool FirstTouch(const String& key);
  String NewBackupPath(const String& path);
  void CreateBackupFolder();
  void KeepCopy(const String& path, Change change, FileShare share);
  void RecordKeyTree(RegRoot root, const String& path);
  void RecordValue(RegRoot root, const String& path, const String& name, bool flush);
  void Close();

  Services& raw_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<Profiles> profiles_;
  std::unique_ptr<LinkShell> shell_;
  Services journaled_;

  std::unique_ptr<File> journal_;
  String journal_path_;
  JournalHeader header_;
  std::vector<String> excluded_;  // upper case, with trailing backslash
  std::unordered_set<String> touched_;
  std::unordered_map<String, String> pending_;  // path key -> the file that replaces it at the next start
  std::vector<Record> records_;
  int backups_ = 0;
  int unflushed_ = 0;
};

// What the value of a Value or Ini record holds now, as a hash (never 0): kept in the record at
// the commit, it tells the removal whether the value was changed since.
uint64_t ValueHash(Services& raw, const Record& record);

// Undoes one record with the raw services; false when it could not be undone. skip_ini: files
// whose INI records are covered by a whole-file record of the same journal.
bool UndoRecord(Services& raw, const Record& record, const std::unordered_set<String>& whole_files);
// Undoes records newest first; gives the paths or keys that could not be put back.
std::vector<String> UndoRecords(Services& raw, const std::vector<Record>& records);

// The normal form of a path for comparisons: upper case (A-Z), without the dots and blanks that
// end a name, as Windows drops them.
String PathKey(const String& path);

}  // namespace trevosa::transaction
