// The list and expand commands of the trevosa tool, run as a user would run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "author/archive_writer.h"
#include "author/lzh_encoder.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;
using author::ArchiveWriter;

// Works on real host files under dir_: WriteArchive puts an archive there, and Out names a file
// inside the "out" folder that tests hand to expand.
class ToolTest : public TrevosaToolTest {
 protected:
  static String Slurp(const fs::path& p) { return ReadHostBytes(p); }
  String WriteArchive(const ArchiveWriter& w, const char* name = "a.qva") {
    fs::path p = dir_.path() / name;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream(p, std::ios::binary) << w.Bytes();
    return p.string();
  }
  String Out(const char* relative) { return (dir_.path() / "out" / relative).string(); }
};

TEST_F(ToolTest, ListsOneLinePerEntry) {
  ArchiveWriter w("LZH", 9);
  w.AddFile({"docs\\read me.txt"}, "hello", coLZH);
  w.AddFile({"b.bin"}, "xx", coNone);
  String archive = WriteArchive(w);
  ToolRun r = Trevosa("list " + archive);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The method column is the entry's own, so NON appears in an LZH archive. Checksums include the
  // key: the bytes of "hello" add up to 532, and 532 + 9 = 541 = 0x21D.
  EXPECT_EQ(r.out,
            "docs\\read me.txt\t5\t" + std::to_string(author::EncodeLZH("hello").size()) +
                "\tLZH\t0000021D\tlocked\n"
                "b.bin\t2\t2\tNON\t000000F9\tlocked\n");
  ToolRun j = Trevosa("list --json " + archive);
  EXPECT_EQ(j.exit_code, 0);
  // JSON doubles the backslash of the stored name, and the C++ literal doubles each one again.
  EXPECT_NE(j.out.find("\"name\": \"docs\\\\read me.txt\", \"expanded_size\": 5"), String::npos) << j.out;
  EXPECT_NE(j.out.find("\"locked\": true"), String::npos);
}

TEST_F(ToolTest, ExpandsBelowTheFolderWithHostSeparators) {
  ArchiveWriter w("RLE");
  w.AddFile({"sub\\dir\\a.txt"}, "aaaaaaaaaa", coRLE);
  // The leading backslash would make this an absolute path; it has to be dropped so that the file
  // lands below the chosen folder.
  w.AddFile({"\\rooted.txt"}, "kept inside", coNone);
  ToolRun r = Trevosa("expand " + WriteArchive(w) + " " + (dir_.path() / "out").string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Slurp(Out("sub/dir/a.txt")), "aaaaaaaaaa");
  EXPECT_EQ(Slurp(Out("rooted.txt")), "kept inside");
}

TEST_F(ToolTest, SelectsByStoredName) {
  ArchiveWriter w("NON");
  w.AddFile({"one"}, "1", coNone);
  w.AddFile({"two"}, "2", coNone);
  // The selection ignores case: TWO picks the entry stored as "two".
  ToolRun r = Trevosa("expand " + WriteArchive(w) + " " + (dir_.path() / "out").string() + " --select TWO");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(fs::exists(Out("one")));
  EXPECT_EQ(Slurp(Out("two")), "2");
}

TEST_F(ToolTest, KeyOpensLockedEntries) {
  ArchiveWriter w("NON", 0x1234);
  w.AddFile({"secret"}, "payload", coNone);
  String archive = WriteArchive(w);
  String out = (dir_.path() / "out").string();
  // Expanding without --key meets the locked entry with key 0. The second run uses the same
  // archive and folder, so the refusal must leave nothing behind that blocks it.
  ToolRun wrong = Trevosa("expand " + archive + " " + out);
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_EQ(wrong.err, "File locked -- valid key required\n");
  ToolRun right = Trevosa("expand " + archive + " " + out + " --key 0x1234");
  EXPECT_EQ(right.exit_code, 0) << right.err;
  EXPECT_EQ(Slurp(Out("secret")), "payload");
}

TEST_F(ToolTest, RefusesNamesThatLeaveTheFolder) {
  ArchiveWriter w("NON");
  w.AddFile({"..\\escaped.txt"}, "x", coNone);
  ToolRun r = Trevosa("expand " + WriteArchive(w) + " " + (dir_.path() / "out").string());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Unsafe file name in archive: ..\\escaped.txt\n");
  // One step up from "out" is dir_ itself, so that is where the file would have appeared.
  EXPECT_FALSE(fs::exists(dir_.path() / "escaped.txt"));
}

// --test decodes and checks every entry as expanding does, and writes nothing.
TEST_F(ToolTest, TestsEveryEntryWithoutWritingAndFailsAsExpandingWould) {
  ArchiveWriter w("LZH", 0x77);
  // The three entries use three methods under one key, so the test run has to choose the decoder
  // per entry.
  w.AddFile({"a.txt"}, String(3000, 'a') + "tail", coLZH);
  w.AddFile({"sub\\b.bin"}, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", coRLE);
  w.AddFile({"c"}, "stored as it is", coNone);
  const String archive = WriteArchive(w);
  // Collects bare file names at any depth, so a file written into the wrong folder is noticed too.
  auto names_below = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
    return names;
  };
  const auto before = names_below();

  ToolRun ok = Trevosa("expand " + archive + " --test --key 0x77");
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_EQ(ok.out, "3 files tested, no errors\n");
  const auto after = names_below();
  for (const char* name : {"a.txt", "sub", "b.bin", "c"})
    EXPECT_EQ(std::count(after.begin(), after.end(), name), std::count(before.begin(), before.end(), name)) << name;
  EXPECT_EQ(Trevosa("expand " + archive + " --test").err, "File locked -- valid key required\n");

  // A flipped byte in the last entry's coded data.
  String bytes = Slurp(archive);
  // The last entry is stored data, so its third byte from the end is part of the content. Flipping
  // one bit leaves the headers and sizes intact and is caught only by the checksum.
  bytes[bytes.size() - 3] ^= 0x20;
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  ToolRun tested = Trevosa("expand " + archive + " --test --key 0x77");
  ToolRun expanded = Trevosa("expand " + archive + " " + (dir_.path() / "out").string() + " --key 0x77");
  EXPECT_EQ(tested.exit_code, 1);
  // Both runs must fail with the same message, which ties --test to what expanding really does;
  // the next check rules out two empty messages being equal.
  EXPECT_EQ(tested.err, expanded.err);
  EXPECT_FALSE(tested.err.empty());

  // An output folder and --test exclude each other. Exit code 2 means a wrong command line, 1 an
  // archive that failed.
  EXPECT_EQ(Trevosa("expand " + archive + " out --test").exit_code, 2);
}

TEST_F(ToolTest, ReportsBadArchivesAndUsage) {
  std::ofstream(dir_.path() / "junk", std::ios::binary) << String(100, 'J');
  ToolRun bad = Trevosa("expand " + (dir_.path() / "junk").string() + " " + (dir_.path() / "out").string());
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err, "Can't recognize compressed file header\n");
  // These commands name files that don't exist and still give 2, not 1, so the arguments are
  // checked before any archive is opened.
  EXPECT_EQ(Trevosa("expand onlyone").exit_code, 2);
  EXPECT_EQ(Trevosa("list").exit_code, 2);
  EXPECT_EQ(Trevosa("list a b").exit_code, 2);
  EXPECT_EQ(Trevosa("expand a b --key nope").exit_code, 2);
  EXPECT_NE(Trevosa("list").err.find("trevosa list ARCHIVE [--json]"), String::npos);
}

}  // namespace
}  // namespace trevosa::test
