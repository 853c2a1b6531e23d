/*
 * Checks the journal's text form in two ways. Single records go through FormatRecord and back
 * through ParseRecord, and Record's own equality decides whether anything was lost. Whole journals
 * go to ParseJournal as hand-written literals, so these pin the format itself and would show a
 * change that writer and reader made together. The tests pass only strings and build no install.
 */
#include <gtest/gtest.h>

#include "transaction/journal.h"

namespace trevosa::transaction {
namespace {

// An empty optional means the value was absent before the change: existed is false and old keeps
// its default. Existing but empty data is a different case and sets existed.
Record Value(RegRoot root, const String& path, const String& name, std::optional<RegValue> old) {
  Record r{Change::Value, path};
  r.root = root;
  r.name = name;
  r.existed = old.has_value();
  if (old) r.old = *old;
  return r;
}

// An ini entry has no registry type, so only old.data is filled; the file goes where a registry
// record has its key path.
Record Ini(const String& file, const String& section, const String& key, std::optional<String> old) {
  Record r{Change::Ini, file};
  r.section = section;
  r.name = key;
  r.existed = old.has_value();
  if (old) r.old.data = *old;
  return r;
}

// A record as a kept journal has it: with the hash of what the value held at the commit.
Record Committed(Record r, uint64_t hash) {
  r.hash = hash;
  return r;
}

// Every kind of record survives the trip through its line, tabs, line ends and percent signs
// in names and data included.
TEST(Journal, EveryRecordReadsBackAsWritten) {
  // All sixteen hex digits of the hash differ, so swapped digits or a cut to 32 bits would fail
  // the comparison.
  Record replaced{Change::Replaced, "C:\\WINDOWS\\System\\shared.dll", "C:\\App\\install-backup\\0001 shared.dll"};
  replaced.hash = 0x0123456789ABCDEFULL;
  Record key{Change::Key, "Software\\Acme\\Tool"};
  key.root = RegRoot::LocalMachine;
  Record gone{Change::KeyGone, "Software\\Acme"};
  // The \t in "tab\there.txt" is a real tab, the character that separates fields. The DWORD's data
  // gives its length, 4, because a plain literal would end at the first zero byte.
  const Record records[] = {
      {Change::Folder, "C:\\App\\Data"},
      {Change::File, "C:\\App\\100% tab\there.txt"},
      replaced,
      {Change::Copied, "C:\\WINDOWS\\win.ini", "C:\\App\\install-backup\\0002 win.ini"},
      key,
      gone,
      Value(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "MyApp", std::nullopt),
      Value(RegRoot::CurrentUser, "Software\\Run", "", RegValue{REG_TYPE_SZ, "C:\\other.exe\nline\r\x01"}),
      Value(RegRoot::LocalMachine, "Software\\SharedDLLs", "C:\\WINDOWS\\System\\a.dll",
            RegValue{REG_TYPE_DWORD, String("\x02\x00\x00\x00", 4)}),
      Ini("C:\\WINDOWS\\app.ini", "Options", "Color", std::nullopt),
      Ini("C:\\WINDOWS\\app.ini", "Opt\tions", "Size", String("50%\t\"quoted\"")),
      Committed(Value(RegRoot::CurrentUser, "Software\\Run", "MyApp", std::nullopt), 0xFEDCBA9876543210ULL),
      Committed(Value(RegRoot::CurrentUser, "Software\\Run", "Other", RegValue{REG_TYPE_SZ, "C:\\other.exe"}), 1),
      Committed(Ini("C:\\WINDOWS\\app.ini", "Options", "Color", std::nullopt), 0x0123456789ABCDEFULL),
      // Old data that looks like the hash is still the old data.
      Committed(Ini("C:\\WINDOWS\\app.ini", "Options", "Mark", String("@0123456789ABCDEF")), 2),
      Ini("C:\\WINDOWS\\app.ini", "Options", "Mark", String("@0123456789ABCDEF")),
  };
  for (const Record& r : records) {
    const String line = FormatRecord(r);
    // A raw line feed would split the record in two inside a journal, which the single-line
    // ParseRecord below might not notice.
    EXPECT_EQ(line.find('\n'), String::npos) << line;
    const auto back = ParseRecord(line);
    ASSERT_TRUE(back.has_value()) << line;
    EXPECT_EQ(*back, r) << line;
  }
}

const char kHeader[] = "trevosa-journal\t1\tAcme Tool\tC:\\App\\\tC:\\App\\install-backup\\\n";

TEST(Journal, ReadsHeaderRecordsAndCommit) {
  // One line ends in \r\n on purpose: the path checked below must come back without the \r. The
  // commit line sets a flag and is not counted as a record.
  const Journal j = ParseJournal(String(kHeader) + "folder\tC:\\App\nfile\tC:\\App\\a.txt\r\ncommit\n");
  EXPECT_EQ(j.header, (JournalHeader{"Acme Tool", "C:\\App\\", "C:\\App\\install-backup\\"}));
  ASSERT_EQ(j.records.size(), 2u);
  EXPECT_EQ(j.records[1].path, "C:\\App\\a.txt");
  EXPECT_TRUE(j.committed);
}

// The program may end in the middle of a line: that line was never acted on.
TEST(Journal, AnUnfinishedLastLineIsLeftOut) {
  // "C:\App\b" would pass as a full path, so only the missing line feed tells that the line was
  // cut.
  const Journal j = ParseJournal(String(kHeader) + "file\tC:\\App\\a.txt\nfile\tC:\\App\\b");
  EXPECT_EQ(j.records.size(), 1u);
  EXPECT_FALSE(j.committed);
}

// A journal names what the removal may move over installed files and delete: anything it could
// not have written is refused whole, with the line.
TEST(Journal, RefusesWhatItCouldNotHaveWritten) {
  // Line numbers in the messages count the header as 1. In "walks out" the backup path starts with
  // the right folder, yet its two ".." steps lead to C:\x, so comparing the beginning alone would
  // not do.
  const struct {
    const char* name;
    String text;
    const char* message;
  } cases[] = {
      {"empty", "", "install journal: empty"},
      {"another file", "[Installed Files]\r\n", "install journal line 1: not an install journal"},
      {"relative folder", "trevosa-journal\t1\tT\tApp\\\tC:\\App\\install-backup\\\n",
       "install journal line 1: the folders it names are not full paths"},
      {"backup elsewhere", String(kHeader) + "replaced\tC:\\App\\a.txt\tC:\\WINDOWS\\win.ini\t0000000000000000\n",
       "install journal line 2: a backup outside C:\\App\\install-backup\\"},
      {"walks out", String(kHeader) + "replaced\tC:\\App\\a.txt\tC:\\App\\install-backup\\..\\..\\x\t0000000000000000\n",
       "install journal line 2: not a change this program records"},
      {"relative file", String(kHeader) + "file\ta.txt\n", "install journal line 2: not a change this program records"},
      {"unknown kind", String(kHeader) + "format\tC:\\\n", "install journal line 2: not a change this program records"},
      {"key at a root", String(kHeader) + "key\tHKEY_LOCAL_MACHINE\t\n", "install journal line 2: not a change this program records"},
      {"bad escape", String(kHeader) + "file\tC:\\App\\%4\n", "install journal line 2: not a change this program records"},
      {"bad value data", String(kHeader) + "value\tHKEY_CURRENT_USER\tSoftware\tx\t1\tABC\n",
       "install journal line 2: not a change this program records"},
      {"value hash of another form", String(kHeader) + "value\tHKEY_CURRENT_USER\tSoftware\tx\t-\t@12\n",
       "install journal line 2: not a change this program records"},
      {"value hash without its mark", String(kHeader) + "ini\tC:\\a.ini\tS\tK\t-\t0123456789ABCDEF\n",
       "install journal line 2: not a change this program records"},
      {"a field past the hash", String(kHeader) + "ini\tC:\\a.ini\tS\tK\t=\tv\t@0123456789ABCDEF\tx\n",
       "install journal line 2: not a change this program records"},
      {"after the commit", String(kHeader) + "commit\nfile\tC:\\App\\a.txt\n",
       "install journal line 3: a change after the end of the install"},
  };
  for (const auto& c : cases) {
    try {
      // Reaching the next line means the text was accepted; ADD_FAILURE records that and lets the
      // remaining cases run.
      ParseJournal(c.text);
      ADD_FAILURE() << c.name << ": read";
    } catch (const EJournalError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace trevosa::transaction
