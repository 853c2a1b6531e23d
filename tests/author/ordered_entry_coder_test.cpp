// Entries coded on several threads come out in order, each exactly as it codes alone, and a
// failure names its entry and stops the others.
#include <gtest/gtest.h>

#include "author/ordered_entry_coder.h"
#include "base/exceptions.h"
#include "compress/memory_file.h"

namespace trevosa::author {
namespace {

using test::MemoryFile;

String Sample(size_t size, unsigned seed) {
  String data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i / 97) % 5 == 0 ? 'x' : (i * seed + i / 7) & 0x3F);
  return data;
}

const std::vector<String> kEntries = {Sample(0, 1),    Sample(1, 3),  Sample(5000, 5), Sample(200000, 7),
                                      Sample(17, 11),  Sample(70000, 13), Sample(3, 17)};

String CodedAlone(const String& data, TCompressionMethod method) {
  MemoryFile source(data), coded;
  CodeEntry(source, static_cast<uint32_t>(data.size()), method, coded);
  return coded.data();
}

// Codes kEntries on `threads` threads, with twice as many under way, into `taken`; entry short_at claims ten bytes more than
// its file has, the source of entry fail_open_at cannot be opened.
void CodeAll(size_t threads, TCompressionMethod method, std::vector<std::pair<size_t, String>>& taken,
             size_t short_at = SIZE_MAX, size_t fail_open_at = SIZE_MAX) {
  std::vector<MemoryFile> spools(2 * threads);
  std::vector<File*> spool_files;
  for (MemoryFile& s : spools) spool_files.push_back(&s);
  CodeEntriesInOrder(
      kEntries.size(), method, threads, spool_files,
      [&](size_t j) {
        if (j == fail_open_at) throw Exception("cannot open entry " + std::to_string(j));
        const uint32_t size = static_cast<uint32_t>(kEntries[j].size()) + (j == short_at ? 10 : 0);
        return EntrySource{std::make_unique<MemoryFile>(kEntries[j]), size};
      },
      [&](size_t j, const CodedEntry& coded, File& spool) {
        EXPECT_EQ(coded.byte_sum, ByteSum(kEntries[j].data(), kEntries[j].size()));
        String bytes(coded.coded_size, '\0');
        spool.Seek(0, SeekOrigin::Begin);
        EXPECT_EQ(spool.Read(bytes.data(), bytes.size()), bytes.size());
        taken.emplace_back(j, bytes);
      },
      [](size_t j) { return "entry " + std::to_string(j); });
}

const size_t kThreadCounts[] = {1, 2, 3, 9};

TEST(CodeEntriesInOrder, EachEntryComesInOrderAsItCodesAlone) {
  for (TCompressionMethod method : {coLZH5, coRLE, coNone}) {
    for (size_t threads : kThreadCounts) {
      SCOPED_TRACE(std::string(MethodIdOf(method)) + ", " + std::to_string(threads) + " threads");
      std::vector<std::pair<size_t, String>> taken;
      CodeAll(threads, method, taken);
      ASSERT_EQ(taken.size(), kEntries.size());
      for (size_t j = 0; j < taken.size(); ++j) {
        EXPECT_EQ(taken[j].first, j);
        EXPECT_EQ(taken[j].second, CodedAlone(kEntries[j], method)) << "entry " << j;
      }
    }
  }
}

// A failure ends the run when the entry's turn comes, after every entry before it was taken.
TEST(CodeEntriesInOrder, AFailureNamesItsEntryAndStopsTheRun) {
  for (size_t threads : kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::pair<size_t, String>> taken;
    try {
      CodeAll(threads, coLZH5, taken, 4);
      ADD_FAILURE() << "entry 4 is short";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "entry 4: the file ended early (did it change while being read?)");
    }
    ASSERT_EQ(taken.size(), 4u);
    for (size_t j = 0; j < taken.size(); ++j) EXPECT_EQ(taken[j].first, j);

    // A source that cannot be opened is asked for ahead of its turn: fewer entries may be taken.
    taken.clear();
    EXPECT_THROW(CodeAll(threads, coLZH5, taken, SIZE_MAX, 5), Exception);
    EXPECT_LE(taken.size(), 5u);
    for (size_t j = 0; j < taken.size(); ++j) EXPECT_EQ(taken[j].first, j);
  }
}

}  // namespace
}  // namespace trevosa::author
