// trevosa screen draws the text lines, their shadows and styles with FreeType from the faces
// Wine ships. The picture is the reference the Win32 test compares GDI's painting with
// (tests/ui/win32/screen_text_diff_test.cpp). Set TREVOSA_UPDATE_GOLDEN=1 to rewrite it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;

TEST(ScreenTool, DrawsTheTextLinesAsTheReferencePicture) {
  auto tool = TrevosaTool();
  if (!tool) GTEST_SKIP() << "needs the native trevosa tool";
  if (!fs::exists("/usr/share/wine/fonts/tahoma.ttf")) GTEST_SKIP() << "fonts-wine is not installed";
  TempDir dir;
  const fs::path out = dir.path() / "screen.bmp";
  ToolRun r = RunTrevosa(*tool, "screen '" + SourcePath("tests/data/ui/screen_text.cfg").string() + "' '" +
                                    out.string() + "' --size 320x160",
                         dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("text 8,8 color=$FFFFFF \"Setup of Trevosa\""), std::string::npos) << r.out;
  const fs::path golden = SourcePath("tests/data/ui/screen_text.bmp");
  if (const char* update = std::getenv("TREVOSA_UPDATE_GOLDEN"); update && std::string(update) == "1")
    fs::copy_file(out, golden, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(ReadHostBytes(out) == ReadHostBytes(golden)) << "differs from " << golden;
}

}  // namespace
}  // namespace trevosa::test
