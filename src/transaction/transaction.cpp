#include "transaction/transaction.h"

#include <algorithm>

#include "platform/portable/ini_text.h"
#include "platform/windows_path.h"

namespace trevosa::transaction {

// Records whose loss would lose data (a replaced file, an old value) reach the disk before
// the change, even through a power loss; the others, every so many.
constexpr int kFlushEvery = 32;

String PathKey(const String& path) {
  // Windows drops the dots and blanks that end a name: "app.ini." is the file app.ini.
  String key;
  key.reserve(path.size());
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == String::npos) end = path.size();
    size_t kept = end;
    while (kept > start && (path[kept - 1] == '.' || path[kept - 1] == ' ')) --kept;
    if (path.find_first_not_of('.', start) >= end) kept = end;  // ".", "..": where a path goes, not a name
    key.append(path, start, kept - start);
    if (end == path.size()) break;
    key += '\\';
    start = end + 1;
  }
  return UpperCaseAZ(key);
}

// "C:\App" and "C:\App\" both give "C:\App\install-backup\".
String BackupFolderOf(const String& install_dir) {
  return IncludeTrailingBackslash(install_dir) + kBackupFolderName + "\\";
}

bool KeepsItsOwnBackups(const JournalHeader& header) {
  return SameTextAZ(header.backup_dir, BackupFolderOf(header.install_dir));
}

namespace {

// Two defaults no value holds: a key that gives both is missing.
const char kAbsentA[] = "<absent 1>";
const char kAbsentB[] = "<absent 2>";

// The prefix keeps registry values apart from file paths and INI values, which share the set
// touched_. Value "Path" in Software\App gives "V|", the root's name, then "\SOFTWARE\APP|PATH";
// case is folded because the registry ignores it.
String ValueKey(RegRoot root, const String& path, const String& name) {
  return String("V|") + RegRootName(root) + "\\" + UpperCaseAZ(path) + "|" + UpperCaseAZ(name);
}


}  // namespace

// ---- the journaled services ----

class Transaction::Files : public FileSystem {
 public:
  Files(Transaction& t, FileSystem& raw) : t_(t), raw_(raw) {}
  std::unique_ptr<File> OpenFile(const String& path, FileAccess access, FileShare share) override {
    // Any access but Read may change the file in place, so the copy has to be made before the raw
    // open hands out a writable file.
    if (t_.Active() && access != FileAccess::Read) t_.BeforeEdit(path);
    return raw_.OpenFile(path, access, share);
  }
  std::unique_ptr<File> CreateFile(const String& path, FileShare share) override {
    // An existing file is moved away here rather than copied, since its content is about to be
    // discarded anyway.
    if (t_.Active()) t_.BeforeWrite(path);
    return raw_.CreateFile(path, share);
  }
  std::unique_ptr<File> CreateNewFile(const String& path) override {
    if (t_.Active()) t_.BeforeWrite(path);
    return raw_.CreateNewFile(path);
  }
  bool DeleteFile(const String& path) override {
    // True means the move into the backup folder already took the file away, so there is nothing
    // left to delete. A file the install created itself gives false and is deleted for real.
    if (t_.Active() && t_.MoveAsideForDelete(path)) return true;
    return raw_.DeleteFile(path);
  }
  bool DeleteFileAtRestart(const String& path) override { return raw_.DeleteFileAtRestart(path); }
  bool ReplaceFileAtRestart(const String& from, const String& to) override {
    if (t_.Active()) t_.BeforeReplaceAtRestart(from, to);
    return raw_.ReplaceFileAtRestart(from, to);
  }
  bool MoveFile(const String& from, const String& to) override {
    if (t_.Active()) {
      // The source is copied because it disappears from its old place, and the target is handled
      // like a fresh write. Undone in reverse, the target is cleared or restored first and the
      // source is then put back from its copy.
      t_.BeforeEdit(from);
      t_.BeforeWrite(to);
    }
    return raw_.MoveFile(from, to);
  }
  bool CreateDirectory(const String& path) override {
    if (t_.Active()) t_.BeforeCreateDirectory(path);
    return raw_.CreateDirectory(path);
  }
  bool RemoveDirectory(const String& path) override { return raw_.RemoveDirectory(path); }
  std::optional<uint32_t> GetAttributes(const String& path) override { return raw_.GetAttributes(path); }
  bool SetAttributes(const String& path, uint32_t attributes) override {
    if (t_.Active()) t_.BeforeEdit(path);
    return raw_.SetAttributes(path, attributes);
  }
  std::optional<LocalDateTime> GetLastWriteTime(const String& path) override { return raw_.GetLastWriteTime(path); }
  bool SetLastWriteTime(const String& path, const LocalDateTime& time) override {
    if (t_.Active()) t_.BeforeEdit(path);
    return raw_.SetLastWriteTime(path, time);
  }
  std::vector<FindData> FindFiles(const String& pattern) override { return raw_.FindFiles(pattern); }
  std::optional<DiskFreeSpace> GetDiskFreeSpace(const String& root) override { return raw_.GetDiskFreeSpace(root); }
  String GetCurrentDirectory() override { return raw_.GetCurrentDirectory(); }
  bool SetCurrentDirectory(const String& path) override { return raw_.SetCurrentDirectory(path); }
  String GetFullPathName(const String& path) override { return raw_.GetFullPathName(path); }
  String GetWindowsDirectory() override { return raw_.GetWindowsDirectory(); }
  String GetTempPath() override { return raw_.GetTempPath(); }
  std::optional<String> GetShortPathName(const String& path) override { return raw_.GetShortPathName(path); }
  OsError LastError() const override { return raw_.LastError(); }

 private:
  Transaction& t_;
  FileSystem& raw_;
};

class Transaction::Registry : public RegistryStore {
 public:
  Registry(Transaction& t, RegistryStore& raw) : t_(t), raw_(raw) {}
  bool KeyExists(RegRoot root, const String& path) override { return raw_.KeyExists(root, path); }
  bool CreateKey(RegRoot root, const String& path) override {
    if (t_.Active()) t_.BeforeCreateKey(root, path);
    return raw_.CreateKey(root, path);
  }
  std::optional<RegValue> QueryValue(RegRoot root, const String& path, const String& name) override {
    return raw_.QueryValue(root, path, name);
  }
  bool SetValue(RegRoot root, const String& path, const String& name, const RegValue& value) override {
    if (t_.Active()) {
      // Key records must precede the value's record: undone in reverse, the value goes first, and
      // only then is the key empty enough to be deleted.
      t_.BeforeCreateKey(root, path);
      t_.BeforeSetValue(root, path, name);
    }
    return raw_.SetValue(root, path, name, value);
  }
  bool DeleteValue(RegRoot root, const String& path, const String& name) override {
    if (t_.Active()) t_.BeforeSetValue(root, path, name);
    return raw_.DeleteValue(root, path, name);
  }
  bool DeleteKey(RegRoot root, const String& path) override {
    if (t_.Active()) t_.BeforeDeleteKey(root, path);
    return raw_.DeleteKey(root, path);
  }
  std::vector<String> SubKeyNames(RegRoot root, const String& path) override { return raw_.SubKeyNames(root, path); }
  std::vector<String> ValueNames(RegRoot root, const String& path) override { return raw_.ValueNames(root, path); }

 private:
  Transaction& t_;
  RegistryStore& raw_;
};

class Transaction::Profiles : public ProfileStore {
 public:
  Profiles(Transaction& t, ProfileStore& raw) : t_(t), raw_(raw) {}
  String GetString(const String& file, const String& section, const String& key, const String& def) override {
    return raw_.GetString(file, section, key, def);
  }
  bool WriteString(const String& file, const String& section, const String& key, const String& value) override {
    if (t_.Active()) t_.BeforeIniWrite(file, section, key);
    return raw_.WriteString(file, section, key, value);
  }
  bool DeleteKey(const String& file, const String& section, const String& key) override {
    if (t_.Active()) t_.BeforeIniWrite(file, section, key);
    return raw_.DeleteKey(file, section, key);
  }
  bool DeleteSection(const String& file, const String& section) override {
    // There is no record for a whole section, so each key in it is recorded by itself, before the
    // raw call removes them together.
    if (t_.Active())
      for (const String& key : raw_.GetKeyNames(file, section)) t_.BeforeIniWrite(file, section, key);
    return raw_.DeleteSection(file, section);
  }
  std::vector<String> GetKeyNames(const String& file, const String& section) override {
    return raw_.GetKeyNames(file, section);
  }

 private:
  Transaction& t_;
  ProfileStore& raw_;
};

class Transaction::LinkShell : public Shell {
 public:
  LinkShell(Transaction& t, Shell& raw) : t_(t), raw_(raw) {}
  int GetFileIconIndex(const String& path) override { return raw_.GetFileIconIndex(path); }
  void ShellExecuteOpen(const String& path, int show) override { raw_.ShellExecuteOpen(path, show); }
  void ShellExecuteDefault(const String& file, const String& parameters, const String& directory, int show) override {
    raw_.ShellExecuteDefault(file, parameters, directory, show);
  }
  int RunAndWait(const String& command_line, int show_mode) override { return raw_.RunAndWait(command_line, show_mode); }
  bool ExitWindows(uint32_t flags) override { return raw_.ExitWindows(flags); }
  bool SaveShellLink(const String& link_path, const ShellLink& link) override {
    if (t_.Active()) t_.BeforeWrite(link_path);
    return raw_.SaveShellLink(link_path, link);
  }
  std::optional<String> BatchFileText(const String& text) override { return raw_.BatchFileText(text); }

 private:
  Transaction& t_;
  Shell& raw_;
};

// ---- the transaction ----

Transaction::Transaction(Services& raw)
    : raw_(raw),
      files_(std::make_unique<Files>(*this, raw.files)),
      registry_(std::make_unique<Registry>(*this, raw.registry)),
      profiles_(std::make_unique<Profiles>(*this, raw.profiles)),
      shell_(std::make_unique<LinkShell>(*this, raw.shell)),
      journaled_{*files_, *profiles_, *registry_, *shell_, raw.clock, raw.dialogs, raw.mutexes, raw.elevation} {}

// Defined here because the nested wrapper classes are only declared in the header, and unique_ptr
// needs their full definitions to delete them. Destroying an open transaction undoes nothing; its
// journal file stays for the next start.
Transaction::~Transaction() = default;

void Transaction::Begin(const String& title, const String& install_dir, std::vector<String> excluded) {
  header_ = {title, IncludeTrailingBackslash(install_dir), BackupFolderOf(install_dir)};
  excluded_.clear();
  // The closing backslash makes the prefix test in Excluded stop at folder boundaries: "C:\WORK\"
  // covers "C:\Work\a.txt" but not "C:\Workshop\a.txt".
  for (const String& dir : excluded) excluded_.push_back(PathKey(IncludeTrailingBackslash(dir)));
  excluded_.push_back(PathKey(header_.backup_dir));
  touched_.clear();
  records_.clear();
  backups_ = 0;
  unflushed_ = 0;
  const String temp = raw_.files.GetTempPath();
  // Takes the first free number from 1 to 1000. A name already in use belongs to another run or to
  // an install not yet undone and must not be overwritten; any other error, or a clash at 1000,
  // goes to the caller.
  for (int n = 1;; ++n) {
    journal_path_ = temp + kRunJournalPrefix + std::to_string(n) + ".txt";
    try {
      journal_ = raw_.files.CreateNewFile(journal_path_);
      break;
    } catch (const EOSError& e) {
      if (e.Code() != OsError::AlreadyExists || n >= 1000) throw;
    }
  }
  const String header = FormatJournalHeader(header_) + "\n";
  if (journal_->Write(header.data(), header.size()) != header.size())
    throw EWriteError("Unable to write to " + journal_path_, OsError::DiskFull);
  // The header has to be on disk before the first change, because recovery takes a journal without
  // a complete first line to mean that nothing was changed.
  journal_->Flush();
}

void Transaction::Append(const Record& record, bool flush) {
  // Kept in memory before the write, so a Rollback after a failed write still covers this record.
  // The change itself has not been made then, and undoing it finds nothing to do.
  records_.push_back(record);
  const String line = FormatRecord(record) + "\n";
  if (journal_->Write(line.data(), line.size()) != line.size())
    throw EWriteError("Unable to write to " + journal_path_, OsError::DiskFull);
  // Every record is the system's before its change is made, so a program that ends anywhere
  // leaves a journal of all it did; the disk itself gets them in batches.
  if (flush || ++unflushed_ >= kFlushEvery) {
    journal_->Flush();
    unflushed_ = 0;
  } else {
    journal_->PassToSystem();
  }
}

bool Transaction::Excluded(const String& path) const {
  // The journal's own path is checked separately below, as it lies directly in the temp folder,
  // which need not be excluded.
  const String key = PathKey(path);
  for (const String& dir : excluded_)
    if (StartsWith(key, dir)) return true;
  return SameTextAZ(path, journal_path_);
}

// Asks and marks in one step: true only the first time a key is seen. Only the state before the
// first change matters for undoing, so later changes to the same item add no record. Callers test
// Excluded first, which keeps excluded paths out of the set.
bool Transaction::FirstTouch(const String& key) { return touched_.insert(key).second; }

// A claimed path counts as touched, so later writes, edits and deletes of it make neither a backup
// nor a record.
void Transaction::Claim(const String& path) { touched_.insert(PathKey(path)); }

void Transaction::CreateBackupFolder() {
  const String dir = ExcludeTrailingBackslash(header_.backup_dir);
  if (raw_.files.DirectoryExists(dir)) return;
  // Each missing folder on the way, outermost first, is a folder the install created.
  std::vector<String> missing;
  // Climbs until a folder exists or only the drive is left, which the length test catches. If
  // C:\App is missing too, the list is C:\App\install-backup, C:\App, and the loop below creates
  // it from the back.
  for (String d = dir; d.size() > 3 && !raw_.files.DirectoryExists(d); d = ExcludeTrailingBackslash(ExtractFilePath(d)))
    missing.push_back(d);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    Append({Change::Folder, *it}, false);
    // A failed create is accepted if the folder is there after all, for instance because another
    // program made it in the meantime.
    if (!raw_.files.CreateDirectory(*it) && !raw_.files.DirectoryExists(*it))
      throw EInOutError("Cannot create the backup folder " + *it, raw_.files.LastError());
  }
}

String Transaction::NewBackupPath(const String& path) {
  CreateBackupFolder();
  while (true) {
    String number = std::to_string(++backups_);
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
    String backup = header_.backup_dir + number + " " + ExtractFileName(path);
    // As much of the name as Windows' path limit leaves room for; at least the number.
    if (backup.size() > kMaxPathLength)
      backup.resize(std::max(header_.backup_dir.size() + number.size(), size_t{kMaxPathLength}));
    while (backup.back() == ' ' || backup.back() == '.') backup.pop_back();  // Windows would drop them
    if (!raw_.files.GetAttributes(backup)) return backup;
  }
}

// A file about to be created or truncated: what was there goes into the backup folder first.
void Transaction::BeforeWrite(const String& path) {
  if (Excluded(path) || !FirstTouch(PathKey(path))) return;
  const auto attributes = raw_.files.GetAttributes(path);
  if (!attributes) {
    // Nothing is lost if this record misses the disk in a power loss, so it may wait for a batch.
    // Undoing it deletes whatever is at path by then.
    Append({Change::File, path}, false);
    return;
  }
  if (*attributes & faDirectory) return;  // the write fails by itself
  // Windows refuses to overwrite a read-only file; it is not this install's to unprotect.
  if (*attributes & faReadOnly)
    throw EFCreateError("Cannot create file " + path, OsError::AccessDenied);
  const String backup = NewBackupPath(path);
  // On disk before the move. If the program ends between the two, the record names a backup that
  // does not exist, which PutFileBack reads as a file that was never moved.
  Append({Change::Replaced, path, backup}, true);
  if (!raw_.files.MoveFile(path, backup)) {
    // Still the other program's file, untouched: a later attempt must keep it again.
    touched_.erase(PathKey(path));
    throw EFCreateError("Cannot create file " + path + ": the file there could not be kept",
                        raw_.files.LastError());
  }
}

// A file in use that Windows replaces with from at its next start: it stays where it is until
// then, so a copy of it is kept.
void Transaction::BeforeReplaceAtRestart(const String& from, const String& to) {
  // Commit looks here for the file that will be at to after the restart, since until then the old
  // one is still in place.
  pending_[PathKey(to)] = from;
  KeepCopy(to, Change::Replaced, FileShare::DenyNone);
}

bool Transaction::MoveAsideForDelete(const String& path) {
  if (Excluded(path) || !FirstTouch(PathKey(path))) return false;
  if (!raw_.files.FileExists(path)) return false;
  const String backup = NewBackupPath(path);
  // A deleted file is recorded like an overwritten one: PutFileBack moves the backup home whether
  // or not something stands at path.
  Append({Change::Replaced, path, backup}, true);
  return raw_.files.MoveFile(path, backup);
}

// A file about to be changed in place: a copy of it goes into the backup folder first.
void Transaction::BeforeEdit(const String& path) { KeepCopy(path, Change::Copied, FileShare::DenyWrite); }

// On the first touch of path: a copy of the file as it is now goes into the backup folder,
// recorded as change; a file that is not there yet is recorded as created. share: how the copy
// reads it, beside whoever holds it open.
void Transaction::KeepCopy(const String& path, Change change, FileShare share) {
  if (Excluded(path) || !FirstTouch(PathKey(path))) return;
  if (!raw_.files.FileExists(path)) {
    Append({Change::File, path}, false);
    return;
  }
  const String backup = NewBackupPath(path);
  // Unlike in BeforeWrite, the backup comes before its record. The original stays in place
  // meanwhile, and a record naming a half-written copy would make the undo put that copy over the
  // intact file.
  raw_.files.WriteWholeFile(backup, raw_.files.ReadWholeFile(path, share));
  Append({change, path, backup}, true);
}

void Transaction::BeforeCreateDirectory(const String& path) {
  const String dir = ExcludeTrailingBackslash(path);
  // The backslash is added so that an excluded folder matches its own entry, not just the paths
  // below it. Something already at dir gets no record, so undoing cannot remove a folder that was
  // there before.
  if (Excluded(IncludeTrailingBackslash(dir)) || raw_.files.GetAttributes(dir)) return;
  Append({Change::Folder, dir}, false);
}

// Records each missing level, outermost first. With only Software present, Software\Vendor\App
// gives records for Software\Vendor and then Software\Vendor\App; the undo deletes them in the
// opposite order, so each is without subkeys when its turn comes.
void Transaction::BeforeCreateKey(RegRoot root, const String& path) {
  String key;
  for (const String& part : SplitNonEmpty(path, "\\")) {
    key += (key.empty() ? "" : "\\") + part;
    if (raw_.registry.KeyExists(root, key)) continue;
    Record r{Change::Key, key};
    r.root = root;
    Append(r, false);
  }
}

void Transaction::BeforeSetValue(RegRoot root, const String& path, const String& name) {
  RecordValue(root, path, name, false);
}

// The value's data before its first change; flushed when there was data to lose, or when asked.
void Transaction::RecordValue(RegRoot root, const String& path, const String& name, bool flush) {
  if (!FirstTouch(ValueKey(root, path, name))) return;
  Record r{Change::Value, path};
  r.root = root;
  r.name = name;
  // If there is no value, existed stays false and undoing means deleting whatever the install put
  // there.
  if (auto old = raw_.registry.QueryValue(root, path, name)) {
    r.existed = true;
    r.old = *old;
  }
  Append(r, flush || r.existed);
}

// Saves a key and everything below it, the key's own record first. In the reverse undo the values
// come back first, creating their keys as needed, and the KeyGone record then covers a key that
// had no values. Values the install already touched are skipped here, as their earlier record
// holds the original data.
void Transaction::RecordKeyTree(RegRoot root, const String& path) {
  Record gone{Change::KeyGone, path};
  gone.root = root;
  Append(gone, true);
  for (const String& name : raw_.registry.ValueNames(root, path)) RecordValue(root, path, name, true);
  for (const String& sub : raw_.registry.SubKeyNames(root, path)) RecordKeyTree(root, path + "\\" + sub);
}

void Transaction::BeforeDeleteKey(RegRoot root, const String& path) {
  // Deleting a key that does not exist changes nothing and leaves no record.
  if (raw_.registry.KeyExists(root, path)) RecordKeyTree(root, path);
}

void Transaction::BeforeIniWrite(const String& file, const String& section, const String& key) {
  const String path = ProfileFilePath(file, raw_.files.GetWindowsDirectory());
  // The first write to a file keeps a copy of all of it, which also brings back its comments and
  // layout. The record for the single value below serves an undo whose records have no whole-file
  // entry for this path.
  BeforeEdit(path);
  if (!FirstTouch("I|" + PathKey(path) + "|" + UpperCaseAZ(section) + "|" + UpperCaseAZ(key))) return;
  Record r{Change::Ini, path};
  r.section = section;
  r.name = key;
  // Two different defaults tell a missing key from one that holds either of them.
  const String a = raw_.profiles.GetString(file, section, key, kAbsentA);
  const String b = raw_.profiles.GetString(file, section, key, kAbsentB);
  // A missing key gives "<absent 1>" and then "<absent 2>", which differ, so existed stays false.
  // A key that really holds "<absent 1>" gives it both times and is recorded as existing.
  if (a == b) {
    r.existed = true;
    r.old.data = a;
  }
  Append(r, r.existed);
}

// Resetting journal_ makes Active() false, so the wrappers stop recording, and releases the file
// so that it can be deleted. records_ is left alone here: after Commit it can still be read, while
// Rollback clears it itself.
void Transaction::Close() {
  journal_.reset();
  touched_.clear();
  pending_.clear();
}

void Transaction::Commit(std::vector<Record> kept) {
  for (Record& r : kept) {
    if (r.change == Change::Value || r.change == Change::Ini) {
      r.hash = ValueHash(raw_, r);  // a value that cannot be read now fails the commit
      continue;
    }
    if (r.change != Change::Replaced && r.change != Change::Copied) continue;
    try {
      // A file Windows replaces at its next start is, for the removal, the one waiting.
      const auto waiting = pending_.find(PathKey(r.path));
      const String& installed = waiting == pending_.end() ? r.path : waiting->second;
      if (raw_.files.FileExists(installed)) r.hash = ContentHash(raw_.files.ReadWholeFile(installed, FileShare::DenyNone));
    } catch (const EOSError&) {
      r.hash = 0;  // unknown: the removal will not put the original back over it
    }
  }
  const String kept_path = header_.install_dir + kKeptJournalName;
  BeforeWrite(kept_path);
  raw_.files.WriteWholeFile(kept_path, FormatCommittedJournal(header_, kept));
  Append({Change::Commit}, true);
  // An earlier install's kept journal was backed up only to come back if this commit broke off.
  for (const Record& r : records_)
    if (r.change == Change::Replaced && SameTextAZ(r.path, kept_path)) raw_.files.DeleteFile(r.backup);
  Close();
  raw_.files.DeleteFile(journal_path_);
}

std::vector<String> Transaction::Rollback() {
  // With no open transaction the result is empty, the same as after a complete undo.
  if (!Active()) return {};
  // Brings the batched records to disk before undoing starts, so that if the program ends midway
  // the next start has the full list.
  journal_->Flush();
  std::vector<String> left = UndoRecords(raw_, records_);
  Close();
  if (left.empty()) raw_.files.DeleteFile(journal_path_);
  records_.clear();
  return left;
}

uint64_t ValueHash(Services& raw, const Record& r) {
  if (r.change == Change::Value) {
    const auto now = raw.registry.QueryValue(r.root, r.path, r.name);
    return ContentHash(now ? "T" + std::to_string(now->type) + ":" + now->data : String("-"));
  }
  // Read as the file's text, not through the profile service, which gives its default when the
  // file cannot be read: a read that fails throws.
  const auto now = IniText(raw.files.ReadFileIfExists(r.path)).GetUnquoted(r.section, r.name);
  return ContentHash(now ? "=" + *now : String("-"));
}

// ---- undo ----

namespace {

bool SameContent(FileSystem& files, const String& a, const String& b) {
  try {
    return files.ReadWholeFile(a, FileShare::DenyNone) == files.ReadWholeFile(b, FileShare::DenyNone);
  } catch (const EOSError&) {
    // A file that cannot be read counts as different, so the caller goes on to restore it instead
    // of dropping the backup.
    return false;
  }
}

bool PutFileBack(FileSystem& files, const String& path, const String& backup, bool keep_backup) {
  if (!files.FileExists(backup)) return true;  // never moved, or already back
  // A copy of a file that was never changed (one in use, left for Windows to replace later).
  if (files.FileExists(path) && SameContent(files, path, backup)) return files.DeleteFile(backup);
  // Windows does not delete a read-only file, so the attributes are reset first.
  if (files.GetAttributes(path)) {
    files.SetAttributes(path, faNormal);
    if (!files.DeleteFile(path)) return false;
  }
  // Without keep_backup a single move restores the file. With it, the content is written to path
  // and the backup is deleted only after that succeeded, so a write that breaks off can be
  // repeated from the backup.
  if (!keep_backup) return files.MoveFile(backup, path);
  try {
    files.WriteWholeFile(path, files.ReadWholeFile(backup));
  } catch (const EOSError&) {
    return false;
  }
  files.DeleteFile(backup);
  return true;
}

}  // namespace

// Cases look at the present state where it matters and count an already undone change as done.
// This lets the next start run a partly undone journal again from the beginning.
bool UndoRecord(Services& raw, const Record& r, const std::unordered_set<String>& whole_files) {
  FileSystem& files = raw.files;
  RegistryStore& registry = raw.registry;
  switch (r.change) {
    case Change::Folder:
      // A folder that still holds something not undone stays; that is reported elsewhere.
      if (files.DirectoryExists(r.path)) files.RemoveDirectory(r.path);
      return true;
    case Change::File:
      if (!files.GetAttributes(r.path)) return true;
      files.SetAttributes(r.path, faNormal);
      return files.DeleteFile(r.path);
    case Change::Replaced:
      return PutFileBack(files, r.path, r.backup, false);
    case Change::Copied:
      return PutFileBack(files, r.path, r.backup, true);
    case Change::Key:
      if (!registry.KeyExists(r.root, r.path)) return true;
      // A key that has gained other content is left in place and counts as done, because deleting
      // it would take that content along.
      if (!registry.SubKeyNames(r.root, r.path).empty() || !registry.ValueNames(r.root, r.path).empty()) return true;
      return registry.DeleteKey(r.root, r.path);
    case Change::KeyGone:
      // Values recorded after this one are already back by now and have usually created the key;
      // creating it here matters for a key that held none.
      return registry.KeyExists(r.root, r.path) || registry.CreateKey(r.root, r.path);
    case Change::Value:
      if (r.existed) return (registry.KeyExists(r.root, r.path) || registry.CreateKey(r.root, r.path)) &&
                            registry.SetValue(r.root, r.path, r.name, r.old);
      return !registry.QueryValue(r.root, r.path, r.name) || registry.DeleteValue(r.root, r.path, r.name);
    case Change::Ini:
      // The file is put back or deleted as a whole by its own record, so restoring single values
      // first would be wasted work.
      if (whole_files.count(PathKey(r.path))) return true;
      if (r.existed) return raw.profiles.WriteString(r.path, r.section, r.name, r.old.data);
      raw.profiles.DeleteKey(r.path, r.section, r.name);
      // The delete's own result is not used; reading the key back and getting the default shows
      // that it is gone, also when it was missing from the start.
      return raw.profiles.GetString(r.path, r.section, r.name, kAbsentA) == kAbsentA;
    case Change::Commit:
      return true;
  }
  return true;
}

std::vector<String> UndoRecords(Services& raw, const std::vector<Record>& records) {
  // Collected before the undo begins: an INI record is newer than its file's copy record, so the
  // backward walk meets it first and must already know that the whole file follows.
  std::unordered_set<String> whole_files;
  for (const Record& r : records)
    if (r.change == Change::File || r.change == Change::Copied || r.change == Change::Replaced)
      whole_files.insert(PathKey(r.path));
  std::vector<String> left;
  // Newest first, so files leave a folder before the folder is removed, and values leave a key
  // before the key is.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    bool done = false;
    try {
      done = UndoRecord(raw, *it, whole_files);
    } catch (const std::exception&) {
      // One record that throws counts as not undone, and the walk goes on with the older ones.
      done = false;
    }
    if (done) continue;
    const bool registry = it->change == Change::Key || it->change == Change::KeyGone || it->change == Change::Value;
    // A registry entry reads as root, path and, for a value, a space and its name; other entries
    // are the plain path. As the walk runs backwards, the first entry in left is the newest change
    // that failed.
    left.push_back(registry ? String(RegRootName(it->root)) + "\\" + it->path + (it->name.empty() ? "" : " " + it->name)
                            : it->path);
  }
  return left;
}

}  // namespace trevosa::transaction
