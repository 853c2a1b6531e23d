// Every failure of a segment set, with its exact message, and what is left behind.
#include <gtest/gtest.h>

#include "segment/seg_format.h"
#include "segment/segment_fixture.h"

namespace trevosa::test {
namespace {

// Returns the text of whatever Expand throws. A run that succeeds gives "no error", which fails a
// comparison with an expected message. The rig stays with the caller, who can then look at what
// was left behind.
String ErrorOf(SegRig& rig) {
  try {
    rig.seg.Expand();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// Overwrites one number of a scan record in its copy of the stream: field is the offset inside the
// record, and width is 2 for an unsigned 16-bit value, while anything else writes 32 bits. The
// stream must already reach past the field.
String WithScanField(String logical, size_t scan_offset, size_t field, int32_t value, size_t width) {
  auto* p = reinterpret_cast<unsigned char*>(logical.data()) + scan_offset + field;
  if (width == 2) seg::PutU16(p, static_cast<uint16_t>(value));
  else seg::PutI32(p, value);
  return logical;
}

// The first scan record follows the segment header directly, so its offset in the logical stream
// is that header's size.
constexpr size_t kFirstScan = seg::kSegmentHeaderSize;

// One way to damage the stream: change receives an intact stream and returns the bad one, and
// message is the whole text expected, not a part of it.
struct StreamCase {
  const char* what;
  std::function<String(String logical)> change;
  const char* message;
};

class SegStreamErrors : public testing::TestWithParam<StreamCase> {};

TEST_P(SegStreamErrors, StopWithTheirMessage) {
  String logical = GetParam().change(author::BuildLogicalStream(SampleArchives()));
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(logical, 64));
  // A stream that ends too early makes the expander ask for another segment; this answer ends that
  // wait, and the truncated case expects the message of an abort by the user.
  rig.dialogs.QueueAnswer(MsgResult::Cancel);
  EXPECT_EQ(ErrorOf(rig), GetParam().message);
  // Nothing of the work files stays, and no segment is left open.
  for (const String& name : rig.files.FileNames()) {
    EXPECT_FALSE(EndsWith(name, ".$A$")) << name;
    EXPECT_FALSE(EndsWith(name, ".LST")) << name;
  }
  for (const String& name : rig.files.FileNames())
    if (StartsWith(name, "C:\\SET\\")) {
      // The file system refuses to delete a file that has an open handle, so a successful delete
      // proves the segment was closed.
      EXPECT_TRUE(rig.files.DeleteFile(name)) << name;
    }
}

// Breaks the first letter of a tag. occurrence counts from 0, so 2 means the third one; the tag
// must occur that often, as the result of find is used as an index without a test.
String CorruptTag(String logical, std::string_view tag, int occurrence) {
  size_t at = String::npos;
  for (int i = 0; i <= occurrence; ++i) at = logical.find(tag, at == String::npos ? 0 : at + 1);
  logical[at] = '?';
  return logical;
}

// Lengths are tried at 0, below 0 and at 8192, all refused. The 9000 bytes added to the long
// template make sure that its length, not a lack of data, is the reason. Damage inside a list
// archive gives the archive reader's own message, without the (TSegCompress) prefix.
INSTANTIATE_TEST_SUITE_P(
    All, SegStreamErrors,
    testing::Values(
        StreamCase{"segment header", [](String s) { return CorruptTag(s, "SHdr", 0); },
                   "(TSegCompress) Invalid Segment Header ID"},
        StreamCase{"second scan header", [](String s) { return CorruptTag(s, "Scan", 1); },
                   "(TSegCompress) Invalid Scan ID Header"},
        StreamCase{"third archive header", [](String s) { return CorruptTag(s, "SArc", 2); },
                   "(TSegCompress) Invalid Archive ID Header"},
        StreamCase{"missing first archive",
                   [](String s) {
                     // Cuts from the first archive tag up to the second, so the second archive
                     // stands where the first is expected.
                     size_t first = s.find("SArc"), second = s.find("SArc", first + 1);
                     return s.erase(first, second - first);
                   },
                   "(TSegCompress) Invalid Archive sequence number"},
        StreamCase{"template of 8192 bytes",
                   [](String s) { return WithScanField(s, kFirstScan, 6, 8192, 2) + String(9000, 'x'); },
                   "(TSegCompress) Invalid Scan Header"},
        StreamCase{"record length 0", [](String s) { return WithScanField(s, kFirstScan, 9, 0, 4); },
                   "(TSegCompress) Invalid Scan Header"},
        StreamCase{"record length -5", [](String s) { return WithScanField(s, kFirstScan, 9, -5, 4); },
                   "(TSegCompress) Invalid Scan Header"},
        StreamCase{"record length 8192", [](String s) { return WithScanField(s, kFirstScan, 9, 8192, 4); },
                   "(TSegCompress) Invalid Scan Header"},
        StreamCase{"list archive of another format",
                   [](String s) { return CorruptTag(s, "QVAR\x1A", 0); }, "Can't recognize compressed file header"},
        StreamCase{"truncated stream", [](String s) { return s.substr(0, s.size() - 1); },
                   "(TSegCompress) Operation aborted by user"}),
    [](const auto& info) {
      String name;
      // A test name may hold only letters, digits and underscores, and must differ from the
      // others: "record length -5" becomes record_length__5.
      for (char c : String(info.param.what)) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(SegErrors, TemplateWithAColonPastTheDriveIsRefused) {
  // The colon is tried in a later folder, straight after the drive's own colon, and in a path that
  // has no drive.
  for (const char* bad : {"c:\\app\\x:\\*.*", "c::", "app\\a:b\\"}) {
    auto archives = SampleArchives();
    archives[2].template_text = bad;
    SegRig rig;
    rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(archives), 1000));
    EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Invalid template directory") << bad;
    EXPECT_TRUE(rig.files.FileExists("D:\\B.BIN"));  // archives before it were expanded
  }
}

TEST(SegErrors, ArchiveWithoutEntriesInItsListArchiveStopsWithTheListIndexError) {
  auto archives = SampleArchives();
  // The second archive has a list archive that opens but holds no entries, so taking its first
  // entry, index 0, fails.
  archives[1].list_archive = StoredArchive({});
  SegRig rig;
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(archives), 1000));
  EXPECT_EQ(ErrorOf(rig), "List index out of bounds (0)");
  EXPECT_EQ(rig.seg.ArcList.Count(), 1);  // the entries appended before the error stay
}

// The first payload is 300 bytes, which puts the rest into disk.002, so tests can damage or hold a
// segment that is reached only partway through the stream.
class SegFileErrors : public testing::Test {
 protected:
  SegFileErrors() {
    segments = author::CutAtPayloadSizes(author::BuildLogicalStream(SampleArchives()), {300});
    rig.PutSegments(segments);
  }
  std::vector<String> segments;
  SegRig rig;
};

TEST_F(SegFileErrors, SegmentThatIsTooShortOrNotASegment) {
  // Seven bytes, one short of a header; a full header with the wrong tag; and an empty file. The
  // explicit lengths keep the zero bytes in the strings.
  for (const String& bytes : {String("SSeg\0\0\1", 7), String("XSeg\0\0\1\0rest", 12), String()}) {
    rig.files.PutFile(kSetDir + "\\disk.001", bytes);
    EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Stream open failed");
  }
  // A segment that is present but bad is an error at once; the user is not asked for another.
  EXPECT_TRUE(rig.dialogs.shown().empty());
}

TEST_F(SegFileErrors, SegmentHeldOpenByAnotherProgramFailsAtOnce) {
  // This handle denies nothing, so the expander can only be refused because it asks for exclusive
  // use.
  auto held = rig.files.OpenFile(kSetDir + "\\disk.002", FileAccess::Read, FileShare::DenyNone);
  EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Stream open failed");
  EXPECT_TRUE(rig.dialogs.shown().empty());
}

TEST_F(SegFileErrors, SegmentChangedBetweenProbeAndRead) {
  int opens = 0;
  rig.files.on_open = [&](const String& path) {
    // The first open is the probe, which finds a good segment. At the second the hook swaps the
    // contents before the lookup, leaving the 4 bytes "SSeg", too few for a header.
    if (path == "C:\\SET\\DISK.002" && ++opens == 2) rig.files.PutFile(path, "SSeg\0");
  };
  EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Invalid Segment ID Header");
}

TEST_F(SegFileErrors, SegmentShorterThanItsLengthWhileReading) {
  int reads = 0;  // the probe, the ID header, then the payload
  rig.files.on_read = [&](const String& path, String& data) {
    // Of the 20 bytes left, 8 are the header already read, so the payload read gets at most 12.
    if (path == "C:\\SET\\DISK.002" && ++reads == 3) data.resize(20);
  };
  EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Stream read failed");
}

TEST_F(SegFileErrors, TempArchiveThatCannotBeCreated) {
  rig.files.CreateDirectory("C:\\WINDOWS");
  rig.files.CreateDirectory("C:\\WINDOWS\\TEMP");
  rig.files.CreateDirectory(kTmpDir);
  // A directory under the temp archive's name makes CreateFile refuse it. The levels above are
  // made one by one, because CreateDirectory needs an existing parent.
  rig.files.CreateDirectory(kTmpDir + "\\disk.$A$");
  EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Stream open failed");
}

TEST_F(SegFileErrors, ListFileThatCannotBeOpened) {
  std::unique_ptr<File> held;
  bool holding = false;
  rig.files.on_open = [&](const String& path) {
    if (EndsWith(path, "FILES.LST") && !holding) {
      // Set before the open below, because that open calls this hook again and would otherwise
      // never stop. The handle exists by the time the expander's own open is checked, which is
      // then refused.
      holding = true;  // another program has it open
      held = rig.files.OpenFile(path, FileAccess::Read, FileShare::DenyNone);
    }
  };
  EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Stream open failed");
  held.reset();
}

TEST_F(SegFileErrors, ListFileThatCannotBeRead) {
  rig.files.on_read = [](const String& path, String&) {
    if (EndsWith(path, "FILES.LST")) throw EReadError("Read error", OsError::Other);
  };
  EXPECT_EQ(ErrorOf(rig), "(TSegCompress) Stream read failed");
  // The list file is removed although reading it failed.
  EXPECT_FALSE(rig.files.FileExists(kTmpDir + "\\files.lst"));
}

TEST_F(SegFileErrors, FullDiskWhileCopyingAnArchiveOut) {
  rig.files.max_file_size = 200;  // the list archives fit, the first data archive does not
  EXPECT_EQ(ErrorOf(rig), "Unable to write to c:\\windows\\temp\\seg\\disk.$A$");
  EXPECT_FALSE(rig.files.FileExists(kTmpDir + "\\disk.$A$"));
  // Entries of later archives are present although the first data archive failed, so the list is
  // filled before any data is copied out.
  EXPECT_EQ(rig.seg.ArcList.Count(), 3);
}

TEST_F(SegFileErrors, UserHandlersAreBackAfterAnErrorInAScanRecord) {
  bool checked = false;
  rig.seg.OnCheckFile = [&](String&, TCProcessMode) { checked = true; };
  // After its header the second segment has only 5 bytes, so the stream goes wrong partway. The
  // queued Cancel answers a request for a further segment; which error results does not matter
  // here.
  rig.files.PutFile(kSetDir + "\\disk.002", author::SegIdHeaderBytes(2) + "Scan?");
  rig.dialogs.QueueAnswer(MsgResult::Cancel);
  EXPECT_NE(ErrorOf(rig), "no error");
  // Calling an empty std::function would throw, so the test stops here if the handler was not put
  // back.
  ASSERT_TRUE(rig.seg.OnCheckFile);
  String path;
  rig.seg.OnCheckFile(path, pmExpand);
  EXPECT_TRUE(checked);
}

TEST_F(SegFileErrors, FilesOfEarlierArchivesStayAfterAnError) {
  auto archives = SampleArchives();
  // Only the data of the third archive is bad; its list archive is intact. So all three entries
  // are in ArcList, and the first two archives are on disk before the error.
  archives[2].data = "not an archive at all, but long enough to be read as one";
  rig.PutSegments(author::CutBySegmentSize(author::BuildLogicalStream(archives), 300));
  EXPECT_EQ(ErrorOf(rig), "Can't recognize compressed file header");
  EXPECT_TRUE(rig.files.FileExists("C:\\MYAPP\\README.TXT"));
  EXPECT_TRUE(rig.files.FileExists("D:\\B.BIN"));
  EXPECT_FALSE(rig.files.FileExists(kTmpDir + "\\disk.$A$"));
  EXPECT_EQ(rig.seg.ArcList.Count(), 3);
}

}  // namespace
}  // namespace trevosa::test
