// What the install does with a destination that already holds a file, for real PE files with
// version resources (tests/data/pe) and files without one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "install/file_placement.h"
#include "support/temp_machine.h"

namespace trevosa::install {
namespace {

// Reads in binary mode, so that no line-end translation alters the bytes. A file that cannot be
// opened gives an empty string, not a failure at this point.
String Dll(const char* name) {
  std::ifstream in(test::SourcePath(String("tests/data/pe/") + name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(FilePlacement, SameBytesAndVersionsAtLeastAsHighStay) {
  const String dest = "C:\\WINDOWS\\System\\orbitrt.dll";
  const struct {
    const char* name;
    // nullopt means no file at all, which is different from a file without a version.
    std::optional<String> there;
    String payload;
    bool write;
    // Empty whenever the payload is to be written; a kept file has its reason here.
    const char* note;
  } cases[] = {
      {"nothing there", std::nullopt, Dll("orbitrt-2.dll"), true, ""},
      {"the same bytes", Dll("orbitrt-2.dll"), Dll("orbitrt-2.dll"), false,
       "Kept C:\\WINDOWS\\System\\orbitrt.dll: the same file is there already"},
      {"a higher version", Dll("orbitrt-3.dll"), Dll("orbitrt-2.dll"), false,
       "Kept newer C:\\WINDOWS\\System\\orbitrt.dll (version 3.0.0.0; this setup has 2.0.0.0)"},
      {"the same version, other bytes", Dll("orbitrt-2b.dll"), Dll("orbitrt-2.dll"), false,
       "Kept C:\\WINDOWS\\System\\orbitrt.dll: the same version 2.0.0.0 is there already"},
      {"a lower version", Dll("orbitrt-1.dll"), Dll("orbitrt-2.dll"), true, ""},
      {"a 32-bit lower version", Dll("orbitrt-32.dll"), Dll("orbitrt-2.dll"), true, ""},
      {"no version there", String("another program's runtime"), Dll("orbitrt-2.dll"), true, ""},
      {"no version in the payload", Dll("orbitrt-3.dll"), String("unversioned"), true, ""},
  };
  for (const auto& c : cases) {
    // A new machine for each case, so that dest holds only what the case itself puts there.
    test::TempMachine m;
    m.files().WriteWholeFile("C:\\WINDOWS\\Temp\\orbitrt.dll", c.payload);
    if (c.there) m.files().WriteWholeFile(dest, *c.there);
    const Placement p = PlaceOver(m.files(), "C:\\WINDOWS\\Temp\\orbitrt.dll", dest);
    EXPECT_EQ(p.write, c.write) << c.name;
    EXPECT_EQ(p.note, c.note) << c.name;
  }
}

}  // namespace
}  // namespace trevosa::install
