// The install journal: one line per change the install makes, written before the change, so
// that a failed or interrupted install can be undone and a removal can put back what the
// install replaced. The file is outside input when it is read again: ParseJournal checks every
// line and refuses paths the journal could not have written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "platform/registry_store.h"

namespace trevosa::transaction {

TREVOSA_EXCEPTION(EJournalError, Exception);

enum class Change {
  Folder,    // path: a folder the install created
  File,      // path: a file the install created where there was none
  Replaced,  // path: a file that was there; it was moved to backup before the install wrote or deleted it
  Copied,    // path: a file that was there and is edited in place; backup holds a copy of it as it was
  Key,       // root, path: a registry key the install created
  KeyGone,   // root, path: a registry key the install deleted; its values follow as Value records
  Value,     // root, path, name: a value the install set or deleted; existed/old: what it held before
  Ini,       // path (the file), section, name: an INI value the install wrote; existed/old.data: before
  Commit,    // the install finished: everything before it stays
};

struct Record {
  Change change = Change::File;
  String path;
  String backup;  // Replaced, Copied: the full path of the kept original
  RegRoot root = RegRoot::CurrentUser;
  String section, name;
  bool existed = false;
  RegValue old;
  // Replaced, Copied: the installed file's content when the install committed; Value, Ini: what
  // the value held then (ValueHash). 0: unknown.
  uint64_t hash = 0;

  bool operator==(const Record&) const = default;
};

// One line, without its line end; fields are separated by tabs and escaped (%XX).
String FormatRecord(const Record& record);
// Nothing when the line is not a well-formed record.
std::optional<Record> ParseRecord(std::string_view line);

struct JournalHeader {
  String title;
  String install_dir;  // with trailing backslash
  String backup_dir;   // with trailing backslash; every backup lies directly in it
  bool operator==(const JournalHeader&) const = default;
};

struct Journal {
  JournalHeader header;
  std::vector<Record> records;  // without the Commit record
  bool committed = false;
};

String FormatJournalHeader(const JournalHeader& header);
// The text of a committed journal: the header, the records, the commit, a line each.
String FormatCommittedJournal(const JournalHeader& header, const std::vector<Record>& records);
// A journal's text. An unfinished last line (no line end: the program ended while writing it)
// is left out; any other fault throws EJournalError naming the line.
Journal ParseJournal(std::string_view text);

// 64-bit FNV-1a of bytes: tells whether an installed file was changed since the install.
uint64_t ContentHash(std::string_view bytes);

// "C:\..." with nothing that walks out of it (no "..", no device or UNC form).
bool IsPlainFullPath(std::string_view path);

}  // namespace trevosa::transaction
