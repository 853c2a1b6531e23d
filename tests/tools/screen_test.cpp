// trevosa screen draws the text lines, their shadows and styles with FreeType from the faces
// Wine draws with (DejaVu Sans in this picture). The picture is the reference the Win32 test
// compares GDI's painting with (tests/ui/win32/screen_text_diff_test.cpp). Set
// TREVOSA_UPDATE_GOLDEN=1 to rewrite it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden_file.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;

TEST(ScreenTool, DrawsTheTextLinesAsTheReferencePicture) {
  auto tool = TrevosaTool();
  if (!tool) GTEST_SKIP() << "needs the native trevosa tool";
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  TempDir dir;
  const fs::path out = dir.path() / "screen.bmp";
  ToolRun r = RunTrevosa(*tool, "screen '" + SourcePath("tests/data/ui/screen_text.cfg").string() + "' '" +
                                    out.string() + "' --size 320x160",
                         dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("text 8,8 color=$FFFFFF \"Setup of Trevosa\""), std::string::npos) << r.out;
  ExpectMatchesGolden(ReadHostBytes(out), "ui/screen_text.bmp");
}

}  // namespace
}  // namespace trevosa::test
