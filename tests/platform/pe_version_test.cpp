// The file version of PE images: tiny DLLs built with a VERSIONINFO resource
// (tests/data/pe/make_versioned_dlls.sh), and the same files cut short or with a field broken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/portable/pe_version.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

std::string ReadPeData(const std::string& name) {
  std::ifstream in(SourcePath("tests/data/pe/" + name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

uint32_t U32At(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b.at(at + i));
  return v;
}

void PutU32At(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<char>(v >> (8 * i));
}

TEST(PeVersion, ReadsTheFileVersionOfEachDll) {
  const struct {
    const char* file;
    FileVersion version;
  } dlls[] = {
      {"orbitrt-1.dll", {1, 0, 0, 0}},  {"orbitrt-2.dll", {2, 0, 0, 0}}, {"orbitrt-2b.dll", {2, 0, 0, 0}},
      {"orbitrt-3.dll", {3, 0, 0, 0}},  {"orbitrt-32.dll", {1, 5, 0, 0}},
  };
  for (const auto& dll : dlls) {
    const std::string bytes = ReadPeData(dll.file);
    ASSERT_FALSE(bytes.empty()) << dll.file;
    EXPECT_EQ(ReadPeFileVersion(bytes), dll.version) << dll.file;
  }
  EXPECT_NE(ReadPeData("orbitrt-2.dll"), ReadPeData("orbitrt-2b.dll"));
}

TEST(PeVersion, TextAndOrder) {
  EXPECT_EQ(FileVersionText({1, 2, 3, 4}), "1.2.3.4");
  EXPECT_EQ(FileVersionText({65535, 0, 10, 0}), "65535.0.10.0");
  EXPECT_LT((FileVersion{1, 65535, 65535, 65535}), (FileVersion{2, 0, 0, 0}));
  EXPECT_LT((FileVersion{2, 0, 0, 1}), (FileVersion{2, 0, 1, 0}));
}

TEST(PeVersion, BytesThatAreNoVersionedImageGiveNothing) {
  const std::string dll = ReadPeData("orbitrt-1.dll");
  const std::string inputs[] = {
      "",
      "MZ",
      "[Setup]\r\nTitle=Orbit\r\n",
      dll.substr(0, 0x40),   // the MZ header alone
      dll.substr(0, 0x400),  // all headers, no section data
  };
  for (const std::string& bytes : inputs) EXPECT_EQ(ReadPeFileVersion(bytes), std::nullopt) << bytes.size();
}

// Every cut of a real DLL gives nothing or its version, never a read past the end.
TEST(PeVersion, TruncatedImagesGiveNothingOrTheirVersion) {
  for (const char* file : {"orbitrt-3.dll", "orbitrt-32.dll"}) {
    const std::string dll = ReadPeData(file);
    const std::optional<FileVersion> whole = ReadPeFileVersion(dll);
    ASSERT_TRUE(whole) << file;
    size_t first_with_version = dll.size();
    for (size_t cut = dll.size(); cut-- > 0;) {
      const std::optional<FileVersion> read = ReadPeFileVersion(dll.substr(0, cut));
      if (read) {
        EXPECT_EQ(read, whole) << file << " cut at " << cut;
        first_with_version = cut;
      }
    }
    // The resource section is the last one; cut anywhere before it, nothing is found.
    EXPECT_GT(first_with_version, 0x1000u) << file;
  }
}

// Fields of orbitrt-1.dll pointing elsewhere: the resource directory, the tree's offsets, the
// data entry and the version block.
TEST(PeVersion, CorruptedFieldsGiveNothing) {
  const std::string good = ReadPeData("orbitrt-1.dll");
  ASSERT_TRUE(ReadPeFileVersion(good));
  const size_t pe = U32At(good, 0x3C);
  const size_t optional = pe + 24;
  const size_t resource_directory = optional + 112 + 2 * 8;  // PE32+ data directory #2
  // The section table, found by name: .rsrc holds the resource tree at its start.
  const size_t sections = optional + (U32At(good, pe + 20) & 0xFFFF);
  size_t rsrc = 0;
  for (size_t s = sections; s + 40 <= good.size() && !rsrc; s += 40)
    if (good.compare(s, 8, std::string(".rsrc\0\0\0", 8)) == 0) rsrc = U32At(good, s + 20);
  ASSERT_NE(rsrc, 0u);
  const size_t type_entry = rsrc + 16;  // the only type: RT_VERSION
  ASSERT_EQ(U32At(good, type_entry), 16u);
  const size_t name_entry = rsrc + (U32At(good, type_entry + 4) & 0x7FFFFFFF) + 16;
  const size_t language_entry = rsrc + (U32At(good, name_entry + 4) & 0x7FFFFFFF) + 16;
  const size_t data_entry = rsrc + U32At(good, language_entry + 4);
  const std::u16string key = u"VS_VERSION_INFO";
  const size_t block = good.find(std::string(reinterpret_cast<const char*>(key.data()), 2 * key.size())) - 6;
  ASSERT_LT(block, good.size());

  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"e_lfanew", 0x3C, 0xFFFFFFF0},
      {"optional header magic", optional, 0x30B},
      {"resource directory RVA", resource_directory, 0xFFFFFFF0},
      {"resource directory size", resource_directory + 4, 0xFFFFFFFF},
      {"no RT_VERSION type", type_entry, 17},
      {"type subdirectory offset", type_entry + 4, 0x8000FFF0},
      {"name subdirectory offset", name_entry + 4, 0xFFFFFFFF},
      {"language entry as a subdirectory", language_entry + 4, 0x80000000},
      {"language data entry offset", language_entry + 4, 0x7FFFFFF8},
      {"data RVA", data_entry, 0xFFFFFFF0},
      {"data size", data_entry + 4, 0x7FFFFFFF},
      {"block length", block, (U32At(good, block) & 0xFFFF0000) | 0xFFFF},
      {"fixed info missing", block, U32At(good, block) & 0xFFFF},
      {"key", block + 6, 0x00580056},  // "VX"
      {"fixed info signature", block + 40, 0xFEEF04BE},
  };
  for (const auto& c : cases) {
    std::string bad = good;
    PutU32At(bad, c.at, c.value);
    EXPECT_EQ(ReadPeFileVersion(bad), std::nullopt) << c.what;
  }
}

}  // namespace
}  // namespace trevosa::test
