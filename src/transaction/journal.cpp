/*
 * Writes install journal records as lines of text and reads them back. A line is the kind's name
 * followed by its fields, each escaped and set off by a tab. FormatRecord and ParseRecord mirror
 * each other and share the kKinds table, so a change to one side's field order or count needs the
 * same change on the other. ParseJournal takes the header line first, then hands each finished
 * line to ParseRecord and gathers the results until the commit. Nothing is kept between calls; the
 * only shared data are constants.
 */
#include "transaction/journal.h"

#include <array>

namespace trevosa::transaction {

namespace {

constexpr std::string_view kMagic = "trevosa-journal";
constexpr std::string_view kVersion = "1";
// Stands where an existing old value has its type number (Value) or "=" (Ini), so an old INI text
// of "-" cannot be mistaken for a missing value.
constexpr std::string_view kAbsent = "-";
// Before the hash of what a Value or Ini record's value held when the install committed.
constexpr char kCommittedMark = '@';

// One row per kind. The name is f[0] in ParseRecord, so fields is also the index of the last field
// the kind must have.
struct Kind {
  Change change;
  std::string_view name;
  size_t fields;  // after the name
};
// Value and Ini records have one more field (the data) when the old value existed, and one more
// again in a kept journal: "@" and the hash of the value as the install left it.
constexpr std::array<Kind, 9> kKinds{{{Change::Folder, "folder", 1},
                                      {Change::File, "file", 1},
                                      {Change::Replaced, "replaced", 3},
                                      {Change::Copied, "copied", 3},
                                      {Change::Key, "key", 2},
                                      {Change::KeyGone, "key-gone", 2},
                                      {Change::Value, "value", 4},
                                      {Change::Ini, "ini", 4},
                                      {Change::Commit, "commit", 0}}};

// The fallback is the last row, commit: a new Change without a row here would be written as the
// end of the install.
const Kind& KindOf(Change change) {
  for (const Kind& k : kKinds)
    if (k.change == change) return k;
  return kKinds.back();
}

// Tabs and line ends fall below 0x20, so the separators never occur raw inside a field. Bytes from
// 0x80 up stay as they are; the unsigned parameter keeps them from comparing as negative.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '%' || c == 0x7f; }

// A field holding 50%, a tab and x becomes "50%25%09x".
String Escape(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  String out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Capitals only, as the writers here produce; a lower-case digit gives -1 and fails the field.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<String> Unescape(std::string_view text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Two digits must follow the percent sign: "%4" has size 2 and is refused at i = 0, while
      // "%41" has size 3 and gives 4 * 16 + 1 = 65.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (NeedsEscape(c)) {
      // Escape would have written this byte as %XX, so a raw one did not come from it.
      return std::nullopt;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Splits before unescaping, so a %09 stays inside its field. An empty line gives one empty field,
// which is why callers may read the first field unchecked.
std::optional<std::vector<String>> SplitFields(std::string_view line) {
  std::vector<String> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    auto field = Unescape(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (!field) return std::nullopt;
    fields.push_back(std::move(*field));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Up to 16 digits, so the value cannot overflow 64 bits; fewer are accepted: "1F" is 1 * 16 + 15 =
// 31.
std::optional<uint64_t> ParseHex64(const String& text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(d);
  }
  return value;
}

// Fills from the right and keeps leading zeros: 31 gives "000000000000001F". ParseRecord counts on
// the fixed 16 digits.
String Hex64(uint64_t value) {
  static const char kHex[] = "0123456789ABCDEF";
  String out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kHex[value & 15];
  return out;
}

String HexBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  String out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::optional<String> ParseHexBytes(const String& text) {
  // An odd length is refused first, so text[i + 1] below is in range. Empty text is valid and
  // means data of no bytes.
  if (text.size() % 2) return std::nullopt;
  String out;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// A key below its root: no leading or trailing backslash, no empty part.
bool IsKeyPath(const String& path) {
  if (path.empty() || path.front() == '\\' || path.back() == '\\') return false;
  return path.find("\\\\") == String::npos;
}

}  // namespace

bool IsPlainFullPath(std::string_view path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return false;
  const char drive = UpperAZ(path[0]);
  if (drive < 'A' || drive > 'Z') return false;
  for (const String& part : SplitNonEmpty(path.substr(3), "\\"))
    if (part == "." || part == "..") return false;
  // The split above knows only backslashes, so "C:\a/../b" would hide its ".." from it; a slash is
  // refused outright. The colon search starts at 2 to pass over the drive's own.
  return path.find('/') == std::string_view::npos && path.find(':', 2) == std::string_view::npos;
}

uint64_t ContentHash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  // Zero means unknown in Record::hash, so content that hashes to 0 is given 1 instead.
  return hash ? hash : 1;
}

String FormatRecord(const Record& r) {
  const Kind& kind = KindOf(r.change);
  String line(kind.name);
  auto add = [&line](std::string_view field) {
    line += '\t';
    line += Escape(field);
  };
  switch (r.change) {
    case Change::Folder:
    case Change::File:
      add(r.path);
      break;
    case Change::Replaced:
    case Change::Copied:
      add(r.path);
      add(r.backup);
      // Written even when it is 0, since these kinds have a fixed three fields; Value and Ini
      // leave an unknown hash out.
      add(Hex64(r.hash));
      break;
    case Change::Key:
    case Change::KeyGone:
      add(RegRootName(r.root));
      add(r.path);
      break;
    case Change::Value:
      add(RegRootName(r.root));
      add(r.path);
      add(r.name);
      // An old value of type 1 holding the bytes "AB" adds the fields 1 and 4142; with no old
      // value there is the single field "-".
      if (!r.existed) {
        add(kAbsent);
      } else {
        add(std::to_string(r.old.type));
        add(HexBytes(r.old.data));
      }
      if (r.hash) add(kCommittedMark + Hex64(r.hash));
      break;
    case Change::Ini:
      add(r.path);
      add(r.section);
      add(r.name);
      if (!r.existed) {
        add(kAbsent);
      } else {
        add("=");
        add(r.old.data);
      }
      if (r.hash) add(kCommittedMark + Hex64(r.hash));
      break;
    case Change::Commit:
      break;
  }
  return line;
}

std::optional<Record> ParseRecord(std::string_view line) {
  const auto fields = SplitFields(line);
  if (!fields) return std::nullopt;
  const std::vector<String>& f = *fields;
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (f[0] == k.name) kind = &k;
  if (!kind) return std::nullopt;
  // The count checks here come before the switch, which then indexes f without testing its size.
  size_t given = f.size() - 1;
  const bool value = kind->change == Change::Value || kind->change == Change::Ini;
  // After the fields of the old value: the hash of the value the install left.
  uint64_t committed = 0;
  // Five fields after the name can mean two things, and f[4] decides. With "-" there, the fifth is
  // the hash; with a type or "=", it is the old data, and a hash would be a sixth.
  const size_t old_fields = value && given > kind->fields && f[kind->fields] != kAbsent ? 1 : 0;
  if (value && given == kind->fields + old_fields + 1) {
    const String& last = f.back();
    // The mark and 16 digits make 17 characters. A zero hash is refused because FormatRecord omits
    // it.
    const auto hash = last.size() == 17 && last[0] == kCommittedMark ? ParseHex64(last.substr(1)) : std::nullopt;
    if (!hash || *hash == 0) return std::nullopt;
    committed = *hash;
    --given;
  }
  // The hash is no longer counted, so one field beyond the minimum can only be the old data.
  const bool with_old = value && given == kind->fields + 1;
  if (given != kind->fields && !with_old) return std::nullopt;

  Record r;
  r.change = kind->change;
  r.hash = committed;
  switch (r.change) {
    case Change::Folder:
    case Change::File:
      r.path = f[1];
      if (!IsPlainFullPath(r.path)) return std::nullopt;
      break;
    case Change::Replaced:
    case Change::Copied: {
      r.path = f[1];
      r.backup = f[2];
      const auto hash = ParseHex64(f[3]);
      if (!hash || !IsPlainFullPath(r.path) || !IsPlainFullPath(r.backup)) return std::nullopt;
      r.hash = *hash;
      break;
    }
    case Change::Key:
    case Change::KeyGone:
    case Change::Value: {
      const auto root = RegRootNamed(f[1]);
      if (!root || !IsKeyPath(f[2])) return std::nullopt;
      r.root = *root;
      r.path = f[2];
      // Key and KeyGone end with the root and path they share with Value.
      if (r.change != Change::Value) break;
      r.name = f[3];
      if (!with_old) {
        // A type number without its data field ends up here and is refused.
        if (f[4] != kAbsent) return std::nullopt;
        break;
      }
      const auto type = ParseInteger(f[4]);
      const auto data = ParseHexBytes(f[5]);
      // The sign is checked before the cast, which would turn a negative type into a large
      // positive one.
      if (!type || *type < 0 || !data) return std::nullopt;
      r.existed = true;
      r.old = RegValue{static_cast<uint32_t>(*type), *data};
      break;
    }
    case Change::Ini:
      r.path = f[1];
      r.section = f[2];
      r.name = f[3];
      if (!IsPlainFullPath(r.path)) return std::nullopt;
      if (!with_old) {
        if (f[4] != kAbsent) return std::nullopt;
        break;
      }
      if (f[4] != "=") return std::nullopt;
      r.existed = true;
      r.old.data = f[5];
      break;
    case Change::Commit:
      break;
  }
  return r;
}

String FormatJournalHeader(const JournalHeader& h) {
  return String(kMagic) + '\t' + String(kVersion) + '\t' + Escape(h.title) + '\t' + Escape(h.install_dir) + '\t' +
         Escape(h.backup_dir);
}

String FormatCommittedJournal(const JournalHeader& header, const std::vector<Record>& records) {
  String text = FormatJournalHeader(header) + "\n";
  for (const Record& r : records) text += FormatRecord(r) + "\n";
  return text + FormatRecord({Change::Commit}) + "\n";
}

Journal ParseJournal(std::string_view text) {
  Journal journal;
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;  // the program ended while writing this line
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Tolerates CR LF line ends. No data is lost, as a CR belonging to a field is written as %0D.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const String where = "install journal line " + std::to_string(number);
    if (number == 1) {
      const auto f = SplitFields(line);
      if (!f || f->size() != 5 || (*f)[0] != kMagic || (*f)[1] != kVersion)
        throw EJournalError(where + ": not an install journal");
      JournalHeader& h = journal.header;
      h.title = (*f)[2];
      h.install_dir = (*f)[3];
      h.backup_dir = (*f)[4];
      // The trailing backslash matters: the backup check below compares this folder with the path
      // part of each backup.
      if (!IsPlainFullPath(h.install_dir) || !EndsWith(h.install_dir, "\\") || !IsPlainFullPath(h.backup_dir) ||
          !EndsWith(h.backup_dir, "\\"))
        throw EJournalError(where + ": the folders it names are not full paths");
      continue;
    }
    // Tested before the line is parsed, so even a blank line after the commit is an error.
    if (journal.committed) throw EJournalError(where + ": a change after the end of the install");
    auto record = ParseRecord(line);
    if (!record) throw EJournalError(where + ": not a change this program records");
    // A backup lies directly in the journal's backup folder: a journal naming any other file
    // as a backup would have the removal move that file over an installed one.
    if ((record->change == Change::Replaced || record->change == Change::Copied) &&
        !SameTextAZ(ExtractFilePath(record->backup), journal.header.backup_dir))
      throw EJournalError(where + ": a backup outside " + journal.header.backup_dir);
    if (record->change == Change::Commit) {
      journal.committed = true;
      continue;
    }
    journal.records.push_back(std::move(*record));
  }
  // Only finished lines are counted, so a text cut off within its header fails here just as an
  // empty one does.
  if (number == 0) throw EJournalError("install journal: empty");
  return journal;
}

}  // namespace trevosa::transaction
