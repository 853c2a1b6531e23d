// Setup files appended to a program: the table written and read back, and every damage or cut
// refused with what is wrong, never read past the file.
#include <gtest/gtest.h>

#include "compress/memory_file.h"
#include "segment/appended_parts.h"
#include "support/appended_checksum.h"
#include "support/tool_run.h"

namespace trevosa {
namespace {

using test::MemoryFile;

const std::vector<std::pair<String, String>> kParts = {
    {"install.cfg", "[Setup Screen]\r\nText Line 1=Orbit\r\n"}, {"finstall.cfg", ""}, {"disk.001", "SSeg payload"}};

String Program() { return test::ReadHostBytes(test::SourcePath("tests/data/pe/orbitrt-1.dll")); }

String WithParts(const String& program, const std::vector<std::pair<String, String>>& parts) {
  std::vector<std::pair<String, uint64_t>> sizes;
  String data;
  for (const auto& [name, bytes] : parts) {
    sizes.emplace_back(name, bytes.size());
    data += bytes;
  }
  return program + EncodeAppendedTable(sizes) + data;
}

String Read(MemoryFile& file, const AppendedPart& part) {
  String bytes(part.size, '\0');
  file.Seek(static_cast<int64_t>(part.offset), SeekOrigin::Begin);
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

TEST(AppendedPartsTest, PartsReadBackAfterTheImageAndBeforeASignature) {
  const String program = Program();
  ASSERT_FALSE(program.empty());
  // osslsigncode pads to 8 bytes and puts the certificate table after the data.
  for (const String& after : {String(), String(3, '\0') + String(600, 'S')}) {
    MemoryFile file(WithParts(program, kParts) + after);
    const auto layout = FindAppendedParts(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->image_end, program.size());
    const std::vector<AppendedPart> parts = ReadAppendedParts(file, *layout);
    ASSERT_EQ(parts.size(), kParts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].name, kParts[i].first);
      EXPECT_EQ(Read(file, parts[i]), kParts[i].second);
    }
  }
}

TEST(AppendedPartsTest, APlainProgramOrOtherBytesCarryNone) {
  for (const String& bytes : {Program(), String("MZ a stand-in for the setup program"), String(),
                              String("TrvParts") + Program(), Program() + "TrvPart"}) {
    MemoryFile file(bytes);
    EXPECT_FALSE(FindAppendedParts(file)) << bytes.size();
  }
}

// Every cut of the file after its magic is refused, with the reason.
TEST(AppendedPartsTest, ACutAnywhereAfterTheMagicIsRefused) {
  const String whole = WithParts(Program(), kParts);
  const size_t image = Program().size();
  for (size_t size = image + 8; size < whole.size(); ++size) {
    MemoryFile file(whole.substr(0, size));
    const auto layout = FindAppendedParts(file);
    ASSERT_TRUE(layout) << size;
    try {
      ReadAppendedParts(file, *layout);
      ADD_FAILURE() << "a copy cut to " << size << " bytes was read";
    } catch (const EAppendedPartsError& e) {
      EXPECT_EQ(String(e.what()).rfind("The setup data appended to the program is damaged: ", 0), 0u) << e.what();
    }
  }
}

struct Damage {
  const char* name;
  size_t at;  // from the block's start
  String bytes;
  const char* reason;
};

// The program with kParts and the damage, refused with its reason. With fix_checksum the table's
// checksum is made right again first, as a tampered copy would have it.
void ExpectRefused(const Damage& d, bool fix_checksum) {
  SCOPED_TRACE(d.name);
  const String program = Program();
  String bytes = WithParts(program, kParts);
  bytes.replace(program.size() + d.at, d.bytes.size(), d.bytes);
  if (fix_checksum) test::MakeAppendedChecksumRight(bytes, program.size());
  MemoryFile file(bytes);
  try {
    ReadAppendedParts(file, *FindAppendedParts(file));
    ADD_FAILURE() << "read";
  } catch (const EAppendedPartsError& e) {
    EXPECT_NE(String(e.what()).find(d.reason), String::npos) << e.what();
  }
}

TEST(AppendedPartsTest, DamagedHeadersAndTablesSayWhatIsWrong) {
  const Damage damages[] = {
      {"version", 8, String("\x02", 1), "version 2 is not one this program reads"},
      {"no parts", 12, String("\0\0\0\0", 4), "it names 0 files"},
      {"too many parts", 12, String("\xFF\xFF\xFF\x7F", 4), "it names 2147483647 files"},
      {"block larger than the file", 16, String("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8), "too short"},
      {"block smaller than its table", 16, String("\x20\0\0\0\0\0\0\0", 8), "smaller than its table"},
      {"name changed", 32, "X", "does not match its checksum"},
      {"checksum changed", 24, "X", "does not match its checksum"},
  };
  for (const Damage& d : damages) ExpectRefused(d, false);
}

String Le64(uint64_t v) {
  String bytes;
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF);
  return bytes;
}

// A table changed with its checksum made right again, as a tampered copy would be: the names and
// places of the parts are still checked, so no part is named outside the program's folder or
// lies outside the block.
TEST(AppendedPartsTest, ATableWithAMatchingChecksumStillNeedsPlainNamesAndPartsInside) {
  const uint64_t table_end = kAppendedHeaderSize + kParts.size() * kAppendedEntrySize;
  const uint64_t block_size = WithParts(Program(), kParts).size() - Program().size();
  const size_t name1 = kAppendedHeaderSize, name2 = name1 + kAppendedEntrySize;
  const size_t offset1 = name1 + 32, size1 = name1 + 40;
  const char* const unusable1 = "entry 1 has no usable file name";
  const char* const outside1 = "install.cfg lies outside the setup data";
  const Damage damages[] = {
      {"parent folder", name1, String("..\\evil.dll\0", 12), unusable1},
      {"dot dot", name1, String("..\0", 3), unusable1},
      {"drive", name1, String("c:x\0", 4), unusable1},
      {"empty", name1, String(1, '\0'), unusable1},
      {"no NUL in the field", name1, String(kAppendedNameField, 'n'), unusable1},
      {"same name in other letters", name2, String("INSTALL.CFG\0", 12), "entry 2 has no usable file name"},
      {"part inside the table", offset1, Le64(table_end - 1), outside1},
      {"part after the block", offset1, Le64(block_size + 1), outside1},
      {"part longer than the block", size1, Le64(block_size), outside1},
      {"size that wraps", size1, Le64(~uint64_t{0}), outside1},
  };
  for (const Damage& d : damages) ExpectRefused(d, true);
}

TEST(AppendedPartsTest, OnlyPlainDistinctFileNamesAreWritten) {
  for (const String& name : {String(), String("a\\b"), String(".."), String("c:x"), String(32, 'n'), String("a\tb")})
    EXPECT_THROW(EncodeAppendedTable({{name, 1}}), EAppendedPartsError) << name;
  EXPECT_THROW(EncodeAppendedTable({{"disk.001", 1}, {"DISK.001", 2}}), EAppendedPartsError);
  EXPECT_THROW(EncodeAppendedTable({}), EAppendedPartsError);
  EXPECT_EQ(EncodeAppendedTable({{String(31, 'n'), 0}}).size(), kAppendedHeaderSize + kAppendedEntrySize);
}

}  // namespace
}  // namespace trevosa
