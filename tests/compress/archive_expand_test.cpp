/*
 * Expands archives built in memory by ArchiveWriter and looks at the files, dates, messages and
 * lists that come out. A test fills a writer, puts its bytes on the simulated machine as C:\a.qva,
 * by itself or through Expand, and sets the options and handlers of the fixture's compress object
 * before the run. AddFile codes the data it is given, AddCoded takes data already coded, and
 * AddRaw takes a whole header, which lets a test store sizes or checksums that do not match.
 * Options persist between runs within a test, so the order of steps matters where one is switched
 * on halfway.
 */
#include <algorithm>

#include "author/lha_reader.h"
#include "compress/archive_fixture.h"
#include "compress/codec_helpers.h"
#include "author/lzh_encoder.h"
#include "compress/dos_time.h"
#include "platform/sim/sim_machine.h"

namespace trevosa::test {
namespace {

using author::ArchiveWriter;

// One archive mixes four methods, so each entry must be decoded by its own method and not by the
// archive's signature. The LH5 data comes ready coded from a foreign archive; decoding it directly
// gives both the checksum to store and the text to expect.
TEST_F(ArchiveTest, ExpandsEveryMethodIntoTheTarget) {
  const String archive = ReadDataFile("jlha_lh5.lzh");
  auto members = author::ReadLhaMembers(archive);
  const String text = "The quick brown fox jumps over the lazy dog. " + String(300, '-');
  const auto& lh5 = members[1];
  String expanded = RunDecoder(coLZH5, String(lh5.coded), lh5.original_size).out;
  ArchiveWriter good("LH5");
  good.AddFile(Info("stored.txt"), text, coNone);
  good.AddFile(Info("rle.txt"), text, coRLE);
  good.AddFile(Info("sub\\lzh.txt"), text, coLZH);
  good.AddCoded(Info("lh5.txt"), lh5.coded, coLZH5, lh5.original_size, ByteSum(expanded.data(), expanded.size()));
  files().CreateDirectory("C:\\out");
  // MakeDirectories is not set here, so the directory of sub\lzh.txt has to exist already.
  files().CreateDirectory("C:\\out\\sub");
  compress.SetTargetPath("C:\\out");
  Expand(good);
  EXPECT_EQ(Get("C:\\out\\stored.txt"), text);
  EXPECT_EQ(Get("C:\\out\\rle.txt"), text);
  EXPECT_EQ(Get("C:\\out\\sub\\lzh.txt"), text);
  EXPECT_EQ(Get("C:\\out\\lh5.txt"), expanded);
}

// The LH5 members of jlha, locked with a key and read with progress reports: unscrambling
// restarts with every entry and progress reaches 100 for each.
TEST_F(ArchiveTest, ExpandsLockedLh5EntriesWithProgress) {
  const String archive = ReadDataFile("jlha_lh5.lzh");
  auto members = author::ReadLhaMembers(archive);
  ArchiveWriter w("LH5", 0x31415926);
  std::vector<String> expected;
  for (const auto& m : members) {
    expected.push_back(RunDecoder(coLZH5, String(m.coded), m.original_size).out);
    w.AddCoded(Info(m.name), m.coded, coLZH5, m.original_size, ByteSum(expected.back().data(), expected.back().size()));
  }
  std::vector<int32_t> reports;
  compress.OnShowProgress = [&](int32_t& p) { reports.push_back(p); };
  // Must equal the key given to the writer above, or the entries would be unscrambled into other
  // bytes.
  compress.Key = 0x31415926;
  compress.SetTargetPath("C:\\");
  Expand(w);
  for (size_t i = 0; i < members.size(); ++i) EXPECT_TRUE(Get("C:\\" + members[i].name) == expected[i]) << members[i].name;
  // Each entry reports 0 once, at its start, so the zeros count the entries.
  EXPECT_EQ(std::count(reports.begin(), reports.end(), 0), static_cast<long>(members.size()));
  EXPECT_EQ(reports.back(), 100);
  EXPECT_NE(std::find(reports.begin(), reports.end(), 36), reports.end());  // 8192 of the text's 22,749 bytes
}

// An empty path stays empty, because a lone backslash would mean the root instead of the current
// directory.
TEST_F(ArchiveTest, TargetPathGetsOneTrailingBackslash) {
  compress.SetTargetPath("C:\\x");
  EXPECT_EQ(compress.TargetPath(), "C:\\x\\");
  compress.SetTargetPath("C:\\y\\");
  EXPECT_EQ(compress.TargetPath(), "C:\\y\\");
  compress.SetTargetPath("");
  EXPECT_EQ(compress.TargetPath(), "");
}

// The seconds are even on purpose: a DOS time stamp counts in steps of two seconds, so an odd
// value would not come back unchanged.
TEST_F(ArchiveTest, SetsDateAndAttributesOfTheWrittenFile) {
  LocalDateTime when{2001, 9, 8, 7, 6, 4};
  ArchiveWriter w("NON");
  w.AddFile({"f.txt", LocalToDosDateTime(when), faReadOnly | faArchive}, "abc", coNone);
  compress.SetTargetPath("C:\\");
  Expand(w);
  EXPECT_EQ(files().GetLastWriteTime("C:\\f.txt"), when);
  EXPECT_EQ(files().GetAttributes("C:\\f.txt"), faReadOnly | faArchive);
}

TEST_F(ArchiveTest, NameWithLeadingBackslashIgnoresTheTarget) {
  ArchiveWriter w("NON");
  w.AddFile(Info("\\rooted.txt"), "r", coNone);
  w.AddFile(Info("relative.txt"), "q", coNone);
  files().CreateDirectory("C:\\t");
  files().SetCurrentDirectory("C:\\t");
  Expand(w);  // TargetPath empty: relative to the current directory
  EXPECT_EQ(Get("C:\\rooted.txt"), "r");
  EXPECT_EQ(Get("C:\\t\\relative.txt"), "q");
}

// The list is both input and output: it goes in with stored names, matched without regard to case,
// and comes back with the paths written. These follow the order of the archive, so a.txt precedes
// c.txt although C.TXT was asked for first. Without a match the list ends up empty.
TEST_F(ArchiveTest, SelectionMatchesStoredNamesAndReturnsOutputPaths) {
  ArchiveWriter w("NON");
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) w.AddFile(Info(n), n, coNone);
  compress.SetTargetPath("C:\\");
  TStringList selection;
  selection.Add("C.TXT");
  selection.Add("a.txt");
  Expand(w, &selection);
  EXPECT_EQ(selection.Text(), "C:\\a.txt\r\nC:\\c.txt\r\n");
  EXPECT_FALSE(files().FileExists("C:\\b.txt"));

  TStringList none;
  none.Add("zzz");
  Expand(w, &none);
  EXPECT_EQ(none.Count(), 0);
}

// The handler decides through the path it may change: another path renames the file, an empty one
// skips the entry, and "*" ends the run. Entry 4 is therefore never offered, and the selection
// keeps only the path really written.
TEST_F(ArchiveTest, CheckFileHandlerCanRenameSkipOrStop) {
  ArchiveWriter w("NON");
  for (const char* n : {"1", "2", "3", "4"}) w.AddFile(Info(n), n, coNone);
  compress.SetTargetPath("C:\\");
  std::vector<String> seen;
  compress.OnCheckFile = [&](String& path, TCProcessMode mode) {
    EXPECT_EQ(mode, pmExpand);
    seen.push_back(path);
    if (path == "C:\\1") path = "C:\\renamed";
    else if (path == "C:\\2") path = "";
    else if (path == "C:\\3") path = "*";
  };
  TStringList selection;
  for (const char* n : {"1", "2", "3", "4"}) selection.Add(n);
  Expand(w, &selection);
  EXPECT_EQ(seen, (std::vector<String>{"C:\\1", "C:\\2", "C:\\3"}));
  EXPECT_EQ(selection.Text(), "C:\\renamed\r\n");
  EXPECT_EQ(Get("C:\\renamed"), "1");
  EXPECT_FALSE(files().FileExists("C:\\2"));
}

TEST_F(ArchiveTest, TotalSizeLimitsTheEntriesExpanded) {
  ArchiveWriter w("NON");
  w.AddFile(Info("one"), "1", coNone);
  w.AddFile(Info("two"), "2", coNone);
  String bytes = w.Bytes();
  compress.SetTargetPath("C:\\");
  for (int total : {0, 1}) {
    String b = bytes;
    // Byte 8 is the low byte of the total expanded size in the archive header. With 0 no entry is
    // expanded; with 1 the single byte of "one" uses up the total and "two" is left out. Listing
    // does not heed the total and still finds both.
    b[8] = static_cast<char>(total);
    Put("C:\\a.qva", b);
    compress.ExpandArchiveFile("C:\\a.qva");
    EXPECT_EQ(files().FileExists("C:\\one"), total == 1);
    EXPECT_FALSE(files().FileExists("C:\\two"));
    TStringList list;
    compress.ListArchiveFile("C:\\a.qva", list);
    EXPECT_EQ(list.Count(), 2);
  }
}

// The bytes of "abc" add up to 97 + 98 + 99 = 294, not to the stored 12345. The sum is known only
// once the data is written, so the file stays, and the error comes before the date is set.
TEST_F(ArchiveTest, BadChecksumKeepsTheFileWithoutItsDate) {
  EntryHeader h = Raw("bad.txt", coRLE, 3, 12345);
  h.file_date = LocalToDosDateTime({2000, 1, 1, 0, 0, 0});
  ArchiveWriter w("RLE");
  w.AddRaw(h, "abc");
  compress.SetTargetPath("C:\\");
  Put("C:\\a.qva", w.Bytes());
  EXPECT_EQ(MessageOf<EBadChecksum>([&] { compress.ExpandArchiveFile("C:\\a.qva"); }),
            "Bad checksum during expansion -- data may be invalid");
  EXPECT_EQ(Get("C:\\bad.txt"), "abc");
  EXPECT_NE(files().GetLastWriteTime("C:\\bad.txt"), (LocalDateTime{2000, 1, 1, 0, 0, 0}));
}

// The bytes add up to 363, so a comparison with the stored 0 would fail. For a stored entry, zero
// means that no checksum was recorded.
TEST_F(ArchiveTest, StoredEntryWithChecksumZeroIsNotTested) {
  EntryHeader h = Raw("s", coNone, 3);
  ArchiveWriter w("NON");
  w.AddRaw(h, "xyz");
  compress.SetTargetPath("C:\\");
  EXPECT_NO_THROW(Expand(w));
  EXPECT_EQ(Get("C:\\s"), "xyz");
}

// The output file is created before the decoder reads its first table, so it is there even though
// decoding fails.
TEST_F(ArchiveTest, OpenEntryWithBadTableRaisesIt) {
  ArchiveWriter w("LH5");
  Lh5Writer bad;
  bad.bits.Put(5, 16);
  bad.PtLengths(5, {1}, true);  // a code of one 1-bit symbol is incomplete
  w.AddCoded(Info("t"), bad.Bytes() + String(8, '\0'), coLZH5, 5, 0);
  compress.SetTargetPath("C:\\");
  Put("C:\\a.qva", w.Bytes());
  EXPECT_EQ(MessageOf<ELZHBadDecodeTable>([&] { compress.ExpandArchiveFile("C:\\a.qva"); }),
            "Bad decode table in archive!");
  EXPECT_TRUE(files().FileExists("C:\\t"));
}

// Replacing a file gives its space back: 8192 free bytes and the 10,000 of the old file make
// 18,192. An entry of 18,193 is one byte too many, and it must be refused before the old file is
// touched.
TEST_F(ArchiveTest, SpaceTestCountsTheFileBeingReplaced) {
  machine.machine().SetFreeSpace('C', 8192);
  Put("C:\\big", String(10000, 'o'));
  compress.CheckSpaceBeforeExpand = true;
  EXPECT_EQ(compress.FreeSpaceFor("C:\\big"), 18192);
  EXPECT_EQ(compress.FreeSpaceFor("c:\\new"), 8192);
  EntryHeader h = Raw("big", coNone, 0);
  h.expanded_size = 18193;
  ArchiveWriter w("NON");
  w.AddRaw(h, "");
  compress.SetTargetPath("C:\\");
  Put("C:\\a.qva", w.Bytes());
  EXPECT_EQ(MessageOf<EInsufficientDiskSpace>([&] { compress.ExpandArchiveFile("C:\\a.qva"); }),
            "Not enough disk space to expand C:\\big");
  EXPECT_EQ(Get("C:\\big"), String(10000, 'o'));
}

TEST_F(ArchiveTest, DriveThatCannotTellItsSpaceFailsEverySpaceTest) {
  compress.CheckSpaceBeforeExpand = true;
  // Drives are numbered from A = 1, which makes Q 17. The answer -1 is below every size, so even
  // an entry of one byte does not fit.
  EXPECT_EQ(compress.DriveFreeSpace('Q' - 64), -1.0f);
  ArchiveWriter w("NON");
  w.AddFile(Info("x"), "1", coNone);
  compress.SetTargetPath("Q:\\");
  EXPECT_EQ(MessageOf<EInsufficientDiskSpace>([&] { Expand(w); }), "Not enough disk space to expand Q:\\x");
}

// By default an entry whose file cannot be created is passed over and the next one is still
// expanded. ExceptionOnFileError turns the same failure into an exception.
TEST_F(ArchiveTest, FileThatCannotBeCreatedIsSkippedOrRaised) {
  Put("C:\\ro.txt", "old");
  files().SetAttributes("C:\\ro.txt", faReadOnly);
  ArchiveWriter w("NON");
  w.AddFile(Info("ro.txt"), "new", coNone);
  w.AddFile(Info("next.txt"), "next", coNone);
  compress.SetTargetPath("C:\\");
  Expand(w);
  EXPECT_EQ(Get("C:\\ro.txt"), "old");
  EXPECT_EQ(Get("C:\\next.txt"), "next");
  compress.ExceptionOnFileError = true;
  EXPECT_THROW(Expand(w), EFCreateError);
}

// The same archive is expanded twice. Without the option the missing directory counts as a file
// that cannot be created, which is skipped quietly; with it, the target directory and all three
// levels below are made.
TEST_F(ArchiveTest, MakeDirectoriesCreatesMissingParents) {
  ArchiveWriter w("NON");
  w.AddFile(Info("a\\b\\c\\deep.txt"), "deep", coNone);
  compress.SetTargetPath("C:\\root");
  Put("C:\\a.qva", w.Bytes());
  EXPECT_NO_THROW(compress.ExpandArchiveFile("C:\\a.qva"));  // no directory: skipped
  EXPECT_FALSE(files().DirectoryExists("C:\\root"));
  compress.MakeDirectories = true;
  compress.ExpandArchiveFile("C:\\a.qva");
  EXPECT_EQ(Get("C:\\root\\a\\b\\c\\deep.txt"), "deep");
}

TEST_F(ArchiveTest, ADirectoryNameEndingInAColonFailsInsteadOfLooping) {
  ArchiveWriter w("NON");
  w.AddFile(Info("f.txt"), "data", coNone);
  Put("C:\\a.qva", w.Bytes());
  compress.MakeDirectories = true;
  // The colon comes in through the handler, so the path reaches the making of directories, which
  // must end with an error.
  compress.OnCheckFile = [](String& path, TCProcessMode) { path = "C:\\a\\x:\\f.txt"; };
  EXPECT_THROW(compress.ExpandArchiveFile("C:\\a.qva"), EInOutError);
}

// OnRecognize has to accept the signature "XOR", which is none of the built-in ones. The handler
// must read the source, write the result and hand back its checksum, which is held against the
// stored one. The entry "after" is stored plainly and does not pass through it.
TEST_F(ArchiveTest, CustomEntriesGoThroughTheExpandHandler) {
  ArchiveWriter w("XOR");
  String coded = "ABC";
  w.AddCoded(Info("custom"), coded, coCustom, 3, ByteSum("abc", 3));
  w.AddFile(Info("after"), "after", coNone);
  compress.OnRecognize = [](const String& id, bool& ok) { ok = id == "XOR"; };
  compress.OnExpand = [](File& dest, File& source, int32_t source_size, int32_t dest_size, const String& id,
                         int32_t& checksum) {
    EXPECT_EQ(id, "XOR");
    EXPECT_EQ(dest_size, 3);
    String buf(static_cast<size_t>(source_size), '\0');
    source.Read(buf.data(), buf.size());
    // Setting bit 0x20 turns capitals into small letters: 'A' is 0x41 and becomes 0x61, 'a'.
    for (char& c : buf) c = static_cast<char>(c | 0x20);
    dest.Write(buf.data(), buf.size());
    checksum = ByteSum(buf.data(), buf.size());
  };
  compress.SetTargetPath("C:\\");
  Expand(w);
  EXPECT_EQ(Get("C:\\custom"), "abc");
  EXPECT_EQ(Get("C:\\after"), "after");
}

// Expanding and testing alike. A test that read on from where the decoder stopped took the
// padding for the next entry and decoded what it claimed (1.9 GB in the input a fuzzer found).
TEST_F(ArchiveTest, NextEntryFollowsTheStoredBytesEvenWhenTheDecoderStopsEarly) {
  // The LZH entry's data carries padding its decoder never reads.
  String coded = author::EncodeLZH("hello");
  // A header that claims 100 expanded bytes. Stored as the data of another entry, it would be
  // taken for a real entry by a reader that does not skip those bytes.
  EntryHeader phantom = Raw("", coLZH, 0);
  phantom.expanded_size = 100;
  ArchiveWriter w("LZH");
  w.AddCoded(Info("first"), coded + String(9000, 'P'), coLZH, 5, ByteSum("hello", 5));
  w.AddFile(Info("second"), "world", coNone);
  // An entry of a method no decoder knows reads none of its bytes.
  ArchiveWriter padded("LZH");
  padded.AddCoded(Info("odd"), EncodeEntryHeader(phantom), static_cast<TCompressionMethod>(9), 0, 0);
  padded.AddFile(Info("after"), "world", coNone);
  compress.SetTargetPath("C:\\");
  Expand(w);
  EXPECT_EQ(Get("C:\\first"), "hello");
  EXPECT_EQ(Get("C:\\second"), "world");
  EXPECT_EQ(compress.TestArchiveFile("C:\\a.qva"), 2);
  Put("C:\\a.qva", padded.Bytes());
  EXPECT_EQ(compress.TestArchiveFile("C:\\a.qva"), 2);
}

// The 4 is the length of the name "loop". After header and name the reader stands kEntryHeaderSize
// + 4 bytes past the start of the entry, so adding the stored size would return it there for ever.
// Expanding and listing both stop at this entry and keep what came before.
TEST_F(ArchiveTest, NegativeStoredSizeEndsTheArchive) {
  ArchiveWriter w("NON");
  w.AddFile(Info("first"), "1", coNone);
  EntryHeader back = Raw("loop", coNone, 1);
  back.stored_size = -(kEntryHeaderSize + 4);  // would lead back onto its own header
  w.AddRaw(back, "");
  w.AddFile(Info("after"), "2", coNone);
  compress.SetTargetPath("C:\\");
  Expand(w);
  EXPECT_TRUE(files().FileExists("C:\\first"));
  EXPECT_FALSE(files().FileExists("C:\\after"));
  TStringList list;
  compress.ListArchiveFile("C:\\a.qva", list);
  EXPECT_EQ(list.Count(), 1);
}

// Each name in the list below runs as a test of its own, on a fresh fixture.
class UnsafeNameTest : public ArchiveTest, public testing::WithParamInterface<const char*> {};

TEST_P(UnsafeNameTest, IsRefusedBeforeAnythingIsWritten) {
  files().CreateDirectory("C:\\target");
  ArchiveWriter w("NON");
  w.AddFile(Info(GetParam()), "evil", coNone);
  compress.SetTargetPath("C:\\target");
  // With directories allowed, a missing one cannot be the reason that nothing is written.
  compress.MakeDirectories = true;
  Put("C:\\a.qva", w.Bytes());
  EXPECT_EQ(MessageOf<EUnsafeFileName>([&] { compress.ExpandArchiveFile("C:\\a.qva"); }),
            "Unsafe file name in archive: " + String(GetParam()));
  EXPECT_FALSE(files().FileExists("C:\\evil.txt"));
  EXPECT_FALSE(files().FileExists("D:\\evil.txt"));
}

// The names cover steps to a parent with either slash, also disguised by a trailing blank or a
// third dot, then drive and server paths, a colon that names a stream, and device names, which
// count in any case, in subdirectories, and with an extension or a blank after them.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeNameTest,
                         testing::Values("..\\evil.txt", "a\\..\\..\\evil.txt", "a/../../evil.txt", "..",
                                         "C:\\evil.txt", "D:evil.txt", "\\\\server\\share\\evil.txt", "\\/server/share/evil.txt",
                                         "a\\.. \\evil.txt", "a\\...\\evil.txt", "file.txt:stream", "sub\\NUL",
                                         "con.txt", "lpt1", "Com9 .log"));

// The counterpart to the refused names: dots that are part of a longer name, a single dot as a
// directory, and words that merely begin like a device, such as com10 or console.txt.
TEST_F(ArchiveTest, OrdinaryDotsInNamesAreFine) {
  for (const char* name : {"a..b.txt", ".hidden", "dir\\.\\x.txt", "..x", "console.txt", "com10", "nulls\\x"})
    EXPECT_NO_THROW(TCompress::CheckStoredName(name)) << name;
}

}  // namespace
}  // namespace trevosa::test
