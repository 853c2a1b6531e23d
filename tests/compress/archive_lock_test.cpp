#include "compress/archive_fixture.h"

namespace trevosa::test {
namespace {

using author::ArchiveWriter;

constexpr int32_t kKey = 0x5A17C0DE;

String Text(int seed) {
  String s;
  for (int i = 0; i < 3000; ++i) s += static_cast<char>("locked entry text "[(i * seed) % 18]);
  return s;
}

class LockedArchiveTest : public ArchiveTest, public testing::WithParamInterface<TCompressionMethod> {
 protected:
  void SetUp() override {
    ArchiveWriter w(MethodIdOf(GetParam()), kKey);
    w.AddFile(Info("one.txt"), Text(1), GetParam());
    w.AddFile(Info("two.txt"), Text(7), GetParam());
    Put("C:\\locked.qva", w.Bytes());
    compress.SetTargetPath("C:\\");
  }
};

// Each entry's scrambling starts again with the key's least significant byte.
TEST_P(LockedArchiveTest, RightKeyExpandsEveryEntry) {
  compress.Key = kKey;
  compress.ExpandArchiveFile("C:\\locked.qva");
  EXPECT_EQ(Get("C:\\one.txt"), Text(1));
  EXPECT_EQ(Get("C:\\two.txt"), Text(7));
}

TEST_P(LockedArchiveTest, KeyZeroIsRefusedAndTheNewFileRemoved) {
  compress.Key = 0;
  EXPECT_EQ(MessageOf<EInvalidKey>([&] { compress.ExpandArchiveFile("C:\\locked.qva"); }),
            "File locked -- valid key required");
  EXPECT_FALSE(files().FileExists("C:\\one.txt"));
}

TEST_P(LockedArchiveTest, WrongKeyIsRefusedAndTheFileRemoved) {
  compress.Key = kKey ^ 0x00100000;
  EXPECT_EQ(MessageOf<EInvalidKey>([&] { compress.ExpandArchiveFile("C:\\locked.qva"); }),
            "File locked -- valid key required");
  EXPECT_FALSE(files().FileExists("C:\\one.txt"));
}

INSTANTIATE_TEST_SUITE_P(Methods, LockedArchiveTest, testing::Values(coNone, coRLE, coLZH),
                         [](const testing::TestParamInfo<TCompressionMethod>& info) {
                           return String(MethodIdOf(info.param));
                         });

TEST_F(ArchiveTest, LockedEntryWithKeyZeroReadsNoData) {
  ArchiveWriter w("NON", kKey);
  w.AddFile(Info("x"), "secret", coNone);
  compress.SetTargetPath("C:\\");
  std::vector<int32_t> reports;
  compress.OnShowProgress = [&](int32_t& p) { reports.push_back(p); };
  EXPECT_THROW(Expand(w), EInvalidKey);
  EXPECT_TRUE(reports.empty());
}

// A lock other than 2 marks a locked entry whose data is not scrambled: the key only enters
// the checksum, (sum + key) mod 2^32.
TEST_F(ArchiveTest, UnscrambledLockTestsSumPlusKey) {
  const String data = "plain but locked";
  EntryHeader h = Raw("p", coNone, data.size());
  h.lock = 1;
  h.checksum = static_cast<int32_t>(static_cast<uint32_t>(ByteSum(data.data(), data.size())) + 0xFFFFFFF0u);
  ArchiveWriter w("NON");
  w.AddRaw(h, data);
  compress.SetTargetPath("C:\\");
  compress.Key = -16;
  Expand(w);
  EXPECT_EQ(Get("C:\\p"), data);
  compress.Key = -15;
  EXPECT_THROW(Expand(w), EInvalidKey);
}

// A wrong key turns LH5 data into garbage whose code tables do not add up: that too is a
// wrong key, not a damaged archive.
TEST_F(ArchiveTest, WrongKeyOnLh5DataIsAnInvalidKey) {
  String coded;
  coded += static_cast<char>(0x00);
  coded += static_cast<char>(0x03);  // three symbols
  coded += String("\x00\x00\x00\x30\x80\x00\x00", 7);
  ArchiveWriter w("LH5", 0x01020304);
  w.AddCoded(Info("lh5"), coded, coLZH5, 3, 0);
  compress.SetTargetPath("C:\\");
  compress.Key = 0x7F7F7F7F;
  EXPECT_THROW(Expand(w), EInvalidKey);
  EXPECT_FALSE(files().FileExists("C:\\lh5"));
}

}  // namespace
}  // namespace trevosa::test
