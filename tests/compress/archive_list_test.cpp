/*
 * Builds archives in memory, some with damaged bytes, and checks what listing them reports or
 * refuses. ListArchiveFile and ListArchiveStream fill a TStringList with stored names, and the
 * object beside each name is a TCompressedFileInfo carrying the header fields. Bad archive headers
 * raise an exception, while an entry that can't be read just ends the list, keeping the entries
 * before it. The tests share the fixture's compress object, and no entry is expanded here.
 */
#include "compress/archive_fixture.h"
#include "compress/memory_file.h"

namespace trevosa::test {
namespace {

using author::ArchiveWriter;

TEST_F(ArchiveTest, ListsEveryEntryWithItsHeaderFields) {
  ArchiveWriter w("LH5", 7);
  w.AddFile({"dir\\one.txt", 0x12345678, 0x21}, "first file", coNone);
  // Without a lock key of its own, each entry takes the archive's key 7, which is why the first
  // one lists as locked and its checksum is the byte sum plus 7.
  w.AddFile({"two.bin", 0, 0x20}, String(50, 'x'), coRLE);
  Put("C:\\a.qva", w.Bytes());
  TStringList list;
  compress.ListArchiveFile("C:\\a.qva", list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), "dir\\one.txt");
  EXPECT_EQ(list.Get(1), "two.bin");
  // The list holds its objects by a base type; the cast gives null for an object of another class,
  // and the ASSERT_TRUE below stops the test before that could be dereferenced.
  auto* one = dynamic_cast<TCompressedFileInfo*>(list.Object(0));
  auto* two = dynamic_cast<TCompressedFileInfo*>(list.Object(1));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->FileDate, 0x12345678);
  EXPECT_EQ(one->Attributes, 0x21);
  EXPECT_EQ(one->ExpandedSize, 10);
  EXPECT_EQ(one->StoredSize, 10);
  EXPECT_EQ(one->Method, coNone);
  EXPECT_EQ(one->Checksum, ByteSum("first file", 10) + 7);
  EXPECT_EQ(one->HeaderPosition, kArchiveHeaderSize);
  EXPECT_TRUE(one->Locked);
  EXPECT_EQ(two->Method, coRLE);
  // Entries lie back to back: the second header starts after the archive header, the first entry
  // header, its 11-byte name and its 10 stored bytes.
  EXPECT_EQ(two->HeaderPosition, kArchiveHeaderSize + kEntryHeaderSize + 11 + 10);
}

TEST_F(ArchiveTest, EntryInfoOutlivesTheList) {
  ArchiveWriter w("NON");
  w.AddFile(Info("a"), "abc", coNone);
  MemoryFile stream(w.Bytes());
  TStringList list;
  compress.ListArchiveStream(stream, list);
  // SharedObject gives shared ownership of the entry's info, so Clear drops the list's hold on it
  // and the object stays alive through kept.
  auto kept = list.SharedObject(0);
  list.Clear();
  EXPECT_EQ(dynamic_cast<TCompressedFileInfo&>(*kept).ExpandedSize, 3);
}

// Archives of fewer than 46 bytes list as empty whatever they hold; expansion still tests the
// header of one of 21 bytes or more.
TEST_F(ArchiveTest, ShortStreamsListAsEmpty) {
  for (size_t size : {0u, 20u, 21u, 45u}) {
    String junk(size, 'J');
    // Reading moves a stream's position, so listing and expanding each get their own stream over
    // the same junk.
    MemoryFile list_stream(junk), expand_stream(junk);
    TStringList list;
    EXPECT_NO_THROW(compress.ListArchiveStream(list_stream, list));
    EXPECT_EQ(list.Count(), 0);
    if (size < 21) {
      EXPECT_NO_THROW(compress.ExpandArchiveStream(expand_stream));
    } else {
      EXPECT_EQ(MessageOf<EInvalidHeader>([&] { compress.ExpandArchiveStream(expand_stream); }),
                "Can't recognize compressed file header");
    }
  }
}

TEST_F(ArchiveTest, ListingStartsAtTheStreamPosition) {
  ArchiveWriter w("NON");
  w.AddFile(Info("inner"), "abc", coNone);
  MemoryFile stream("PREFIX" + w.Bytes());
  stream.Seek(6, SeekOrigin::Begin);
  TStringList list;
  compress.ListArchiveStream(stream, list);
  ASSERT_EQ(list.Count(), 1);
  // HeaderPosition counts from the start of the stream, not of the archive, so the 6 bytes of
  // "PREFIX" are included.
  EXPECT_EQ(dynamic_cast<TCompressedFileInfo*>(list.Object(0))->HeaderPosition, 6 + kArchiveHeaderSize);
}

// One damaged archive header: bytes overwrite the header at offset, and message is the exact text
// expected. The offsets used are 0 to 4 for the signature, 5 for the three-letter method id and 12
// for the archive type.
struct HeaderCase {
  const char* what;
  int offset;
  String bytes;
  const char* message;
};

class ArchiveHeaderTest : public ArchiveTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(ArchiveHeaderTest, RefusesWithTheExactMessage) {
  ArchiveWriter w("LH5");
  w.AddFile(Info("a.txt"), "some text", coNone);
  String bytes = w.Bytes();
  // Replaces as many bytes as it inserts, so the fields behind the damaged one keep their offsets.
  bytes.replace(static_cast<size_t>(GetParam().offset), GetParam().bytes.size(), GetParam().bytes);
  MemoryFile stream(bytes);
  TStringList list;
  try {
    compress.ListArchiveStream(stream, list);
    // FAIL returns from the test when nothing was raised; an exception of a type outside
    // ECompressError escapes the catch and fails it too.
    FAIL() << "no exception";
  } catch (const ECompressError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ArchiveHeaderTest,
    testing::Values(HeaderCase{"signature case", 0, "qVAR", "Can't recognize compressed file header"},
                    HeaderCase{"signature end byte", 4, String(1, '\0'), "Can't recognize compressed file header"},
                    HeaderCase{"archive type 0", 12, String(1, '\0'), "Archive type must be caMulti"},
                    HeaderCase{"archive type 2", 12, "\x02", "Archive type must be caMulti"},
                    HeaderCase{"lower-case id", 5, "lh5", "Unrecognized compression method: \"lh5\" in header"},
                    HeaderCase{"unknown id", 5, "ZIP", "Unrecognized compression method: \"ZIP\" in header"}),
    [](const testing::TestParamInfo<HeaderCase>& info) {
      // Test names may hold just letters, digits and underscores, so "archive type 0" becomes
      // archive_type_0. The names must stay distinct after this change.
      String n;
      for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST_F(ArchiveTest, RecognizeHandlerAcceptsCustomIdsOnly) {
  std::vector<String> asked;
  // The handler is a fallback for ids the reader doesn't know. Built-in ids, "CUS" among them, are
  // resolved without asking it, so asked ends up with "lh5" and "XYZ" alone; answering false for
  // "XYZ" leads to the exception.
  compress.OnRecognize = [&](const String& id, bool& recognized) {
    asked.push_back(id);
    recognized = id == "lh5";
  };
  EXPECT_EQ(compress.MethodFromId("lh5"), coCustom);
  EXPECT_EQ(compress.MethodFromId("CUS"), coCustom);
  EXPECT_EQ(compress.MethodFromId("LH5"), coLZH5);
  EXPECT_EQ(compress.MethodFromId("NON"), coNone);
  EXPECT_THROW(compress.MethodFromId("XYZ"), EUnrecognizedCompressionMethod);
  EXPECT_EQ(asked, (std::vector<String>{"lh5", "XYZ"}));
}

TEST_F(ArchiveTest, NegativeNameLengthEndsTheArchive) {
  ArchiveWriter w("NON");
  w.AddFile(Info("a"), "1", coNone);
  EntryHeader bad;
  bad.name_length = -1;
  w.AddRaw(bad, "");
  // This entry is sound but unreachable: with no valid name length before it, the reader can't
  // tell where it starts.
  w.AddFile(Info("c"), "3", coNone);
  MemoryFile stream(w.Bytes());
  TStringList list;
  compress.ListArchiveStream(stream, list);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(ArchiveTest, TruncatedNameEndsTheArchiveQuietly) {
  ArchiveWriter w("NON");
  w.AddFile(Info("a"), "1", coNone);
  w.AddFile(Info("long name"), "2", coNone);
  String bytes = w.Bytes();
  // The last entry ends in a 9-byte name and 1 data byte, so cutting 5 bytes leaves 5 bytes of the
  // name.
  bytes.resize(bytes.size() - 5);
  MemoryFile stream(bytes);
  TStringList list;
  compress.ListArchiveStream(stream, list);
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace trevosa::test
