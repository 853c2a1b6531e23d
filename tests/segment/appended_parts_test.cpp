// Setup files appended to a program: the table written and read back, and every damage or cut
// refused with what is wrong, never read past the file.
#include <gtest/gtest.h>

#include "compress/memory_file.h"
#include "segment/appended_parts.h"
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

TEST(AppendedPartsTest, DamagedHeadersAndTablesSayWhatIsWrong) {
  const String block_start(Program());
  const Damage damages[] = {
      {"version", 8, String("\x02", 1), "version 2 is not one this program reads"},
      {"no parts", 12, String("\0\0\0\0", 4), "it names 0 files"},
      {"too many parts", 12, String("\xFF\xFF\xFF\x7F", 4), "it names 2147483647 files"},
      {"block larger than the file", 16, String("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8), "too short"},
      {"block smaller than its table", 16, String("\x20\0\0\0\0\0\0\0", 8), "smaller than its table"},
      {"name changed", 32, "X", "does not match its checksum"},
      {"checksum changed", 24, "X", "does not match its checksum"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    String bytes = WithParts(block_start, kParts);
    bytes.replace(block_start.size() + d.at, d.bytes.size(), d.bytes);
    MemoryFile file(bytes);
    try {
      ReadAppendedParts(file, *FindAppendedParts(file));
      ADD_FAILURE() << "read";
    } catch (const EAppendedPartsError& e) {
      EXPECT_NE(String(e.what()).find(d.reason), String::npos) << e.what();
    }
  }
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
  const String program = Program();
  const size_t table_at = program.size() + kAppendedHeaderSize;
  const uint64_t table_end = kAppendedHeaderSize + kParts.size() * kAppendedEntrySize;
  const uint64_t block_size = WithParts(program, kParts).size() - program.size();
  struct Change {
    const char* name;
    size_t at;  // from the table's start
    String bytes;
    const char* reason;
  };
  const Change changes[] = {
      {"parent folder", 0, String("..\\evil.dll\0", 12), "entry 1 has no usable file name"},
      {"dot dot", 0, String("..\0", 3), "entry 1 has no usable file name"},
      {"drive", 0, String("c:x\0", 4), "entry 1 has no usable file name"},
      {"empty", 0, String(1, '\0'), "entry 1 has no usable file name"},
      {"no NUL in the field", 0, String(kAppendedNameField, 'n'), "entry 1 has no usable file name"},
      {"same name in other letters", kAppendedEntrySize, String("INSTALL.CFG\0", 12),
       "entry 2 has no usable file name"},
      {"part inside the table", 32, Le64(table_end - 1), "install.cfg lies outside the setup data"},
      {"part after the block", 32, Le64(block_size + 1), "install.cfg lies outside the setup data"},
      {"part longer than the block", 40, Le64(block_size), "install.cfg lies outside the setup data"},
      {"size that wraps", 40, Le64(~uint64_t{0}), "install.cfg lies outside the setup data"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    String bytes = WithParts(program, kParts);
    bytes.replace(table_at + c.at, c.bytes.size(), c.bytes);
    const std::string_view table = std::string_view(bytes).substr(table_at, table_end - kAppendedHeaderSize);
    const uint32_t checksum = AppendedTableChecksum(table);
    for (int i = 0; i < 4; ++i) bytes[program.size() + 24 + i] = static_cast<char>(checksum >> (8 * i) & 0xFF);
    MemoryFile file(bytes);
    try {
      ReadAppendedParts(file, *FindAppendedParts(file));
      ADD_FAILURE() << "read";
    } catch (const EAppendedPartsError& e) {
      EXPECT_NE(String(e.what()).find(c.reason), String::npos) << e.what();
    }
  }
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
