// The streaming writers give the bytes of the in-memory writers, piece by piece.
#include <gtest/gtest.h>

#include "author/archive_file_writer.h"
#include "author/archive_writer.h"
#include "author/segment_set_file_writer.h"
#include "compress/compress.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

using author::ArchiveFileWriter;
using author::ArchiveWriter;

// Each test runs against its own TempMachine, since gtest builds a new fixture object for every
// test. The C: paths below are therefore paths inside that machine, and a file left by one test
// cannot be seen by the next. Within one test the files do stay, so loops that reuse a name
// overwrite it.
class StreamWriters : public testing::Test {
 protected:
  FileSystem& files() { return machine_.files(); }
  void Put(const String& path, std::string_view bytes) { files().WriteWholeFile(path, bytes); }
  String Get(const String& path) { return files().ReadWholeFile(path); }

  TempMachine machine_;
};

// Mixes long runs with varied bytes so that every coder has something to shorten and something to
// keep. Of each seven blocks of 300 bytes the first is all 'a', the others follow a formula over
// the position. The first 300 bytes are thus a run, and Pattern(100) is nothing but 'a'.
String Pattern(size_t size) {
  String data;
  for (size_t i = 0; i < size; ++i) data += static_cast<char>((i / 300) % 7 == 0 ? 'a' : (i * 31 + i / 5) & 0xFF);
  return data;
}

// Entries small enough to be coded in one piece match the in-memory writer byte for byte.
TEST_F(StreamWriters, ArchiveMatchesTheInMemoryWriter) {
  const std::vector<std::pair<String, String>> entries = {{"empty.txt", ""}, {"a.txt", "hello hello hello"},
                                                          {"sub\\b.bin", Pattern(5000)}};
  for (TCompressionMethod method : {coNone, coRLE, coLZH}) {
    SCOPED_TRACE(MethodIdOf(method));
    ArchiveWriter memory(MethodIdOf(method));
    // The file writer takes the sum of the expanded sizes in its constructor, before it sees an
    // entry, so it is added up here while the in-memory archive is built.
    uint32_t total = 0;
    for (const auto& [name, data] : entries) {
      memory.AddFile({name}, data, method);
      total += static_cast<uint32_t>(data.size());
    }
    {
      // The inner scope closes the archive, which is open for exclusive use, before Get reads it
      // back.
      auto out = files().CreateFile("C:\\a.arc", FileShare::Exclusive);
      auto spool = files().CreateFile("C:\\spool", FileShare::Exclusive);
      ArchiveFileWriter writer(*out, *spool, MethodIdOf(method), total);
      for (const auto& [name, data] : entries) {
        // One source path serves all entries. The handle opened below ends with each pass of the
        // loop, so its DenyWrite is gone when the next entry rewrites the file.
        Put("C:\\source", data);
        auto source = files().OpenFile("C:\\source", FileAccess::Read, FileShare::DenyWrite);
        writer.AddFile({name}, *source, static_cast<uint32_t>(data.size()), method);
      }
      writer.Finish();
      EXPECT_EQ(writer.Size(), memory.Bytes().size());
    }
    EXPECT_EQ(Get("C:\\a.arc"), memory.Bytes());
  }
}

// Files larger than one piece, in every method, expand to what went in.
TEST_F(StreamWriters, LargeEntriesExpandAgain) {
  // 271,001 bytes in all: mixed data, one run of 70,000 equal bytes, a single byte, and mixed data
  // again.
  String big = Pattern(200000) + String(70000, 'r') + String(1, '\x94') + Pattern(1000);
  for (TCompressionMethod method : {coNone, coRLE, coLZH, coLZH5}) {
    SCOPED_TRACE(MethodIdOf(method));
    Put("C:\\source", big);
    {
      auto out = files().CreateFile("C:\\a.arc", FileShare::Exclusive);
      auto spool = files().CreateFile("C:\\spool", FileShare::Exclusive);
      auto source = files().OpenFile("C:\\source", FileAccess::Read, FileShare::DenyWrite);
      ArchiveFileWriter writer(*out, *spool, MethodIdOf(method), static_cast<uint32_t>(big.size()));
      writer.AddFile({"big.bin"}, *source, static_cast<uint32_t>(big.size()), method);
      writer.Finish();
    }
    TCompress compress(files());
    compress.SetTargetPath("C:\\out\\");
    // Nothing creates C:\out beforehand, so the expansion has to make it.
    compress.MakeDirectories = true;
    compress.ExpandArchiveFile("C:\\a.arc");
    EXPECT_EQ(Get("C:\\out\\big.bin"), big);
  }
}

// Three sums that fail: a source of 3 bytes announced as 5, a Finish although the 10 bytes
// promised to the constructor never came, and a total of 0x80000000, one more than a signed 32-bit
// number holds.
TEST_F(StreamWriters, ArchiveRefusesEntriesThatDoNotAddUp) {
  auto out = files().CreateFile("C:\\a.arc", FileShare::Exclusive);
  auto spool = files().CreateFile("C:\\spool", FileShare::Exclusive);
  Put("C:\\source", "abc");
  auto source = files().OpenFile("C:\\source", FileAccess::Read, FileShare::DenyWrite);
  ArchiveFileWriter writer(*out, *spool, "NON", 10);
  EXPECT_THROW(writer.AddFile({"x"}, *source, 5, coNone), EReadError);  // the source is shorter
  EXPECT_THROW(writer.Finish(), Exception);
  EXPECT_THROW(ArchiveFileWriter(*out, *spool, "NON", 0x80000000u), Exception);
}

// The set written from archive files equals the logical stream cut in memory, for segment
// sizes that split headers, fit exactly, or hold everything.
TEST_F(StreamWriters, SegmentSetMatchesTheInMemoryCut) {
  std::vector<author::SegmentArchive> in_memory(2);
  std::vector<author::ArchiveInFile> in_files(2);
  for (int k = 0; k < 2; ++k) {
    auto& a = in_memory[k];
    a.template_text = k ? "c:\\two\\*.*" : "c:\\*.*";
    a.record_length = 7;
    a.list_archive = "LIST" + std::to_string(k);
    a.data = Pattern(100 + 900 * k);
    const String path = "C:\\arc" + std::to_string(k);
    Put(path, a.data);
    in_files[k].scan = a;
    // With the data cleared, the writer can get the bytes only from data_path, 100 for the first
    // archive and 1000 for the second.
    in_files[k].scan.data.clear();
    in_files[k].data_path = path;
    in_files[k].data_size = a.data.size();
  }
  const String logical = author::BuildLogicalStream(in_memory);
  // 29: the segment header fills the first segment exactly.
  for (uint64_t seg_size : {uint64_t{20}, uint64_t{29}, uint64_t{108}, logical.size() + 8, uint64_t{1457664}}) {
    SCOPED_TRACE(seg_size);
    files().CreateDirectory("C:\\set");
    // All sizes share one directory, and a small segment size leaves more files than a large one.
    // The old set is removed first so that no segment of the previous round remains.
    author::RemoveSegmentFiles(machine_.machine().HostPath("C:\\set"), "disk");
    auto paths = author::WriteSegmentSetFiles(files(), "C:\\set", "disk", seg_size, in_files);
    auto expected = author::CutBySegmentSize(logical, seg_size);
    // Must stop the test on a mismatch, because the loop below indexes expected by the number of
    // paths.
    ASSERT_EQ(paths.size(), expected.size());
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(Get(paths[i]), expected[i]) << paths[i];
  }
}

}  // namespace
}  // namespace trevosa::test
