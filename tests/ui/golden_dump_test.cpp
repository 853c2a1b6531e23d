// The whole window after start-up with a small configuration, compared with a golden dump.
// Set TREVOSA_UPDATE_GOLDEN=1 to rewrite the golden files from the current output.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "screen_fixture.h"
#include "support/golden_file.h"

namespace trevosa::ui::test {
namespace {

// The name is relative to the ui folder of the golden files.
void CompareWithGolden(const String& actual, const std::string& name) {
  trevosa::test::ExpectMatchesGolden(actual, "ui/" + name);
}

TEST(GoldenDump, WindowOnTheShortcutPage) {
  ScreenFixture f;
  f.Config(
      "[Setup Screen]\r\nText Line 1=Tool Suite\r\nText Line 2=Version 3\r\nText Line 3=\r\n"
      "Text Line 4=(c) Tool Makers\r\nDesktop Folder=Tool Suite\r\nReBoot Option=1\r\n"
      "[Desktop]\r\nEditor,<InstallDir>\\edit.exe,X,X,,C:\\Work\\edit.exe,Tool Suite,\r\n");
  f.License("One\r\nTwo\r\n");
  f.Start();
  // One command a line: the licence is accepted before Next1 moves on, and the dump is taken on
  // the page this reaches.
  f.driver().Run("click Accept\nclick Next1\n");
  CompareWithGolden(f.driver().Dump(), "shortcut_page.dump");
}

String ReadSource(const std::string& name) {
  // Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
  // not an error.
  std::ifstream in(trevosa::test::SourcePath("tests/data/ui/" + name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GoldenDump, LicenceFlowScript) {
  ScreenFixture f;
  f.Config(
      "[Setup Screen]\r\nText Line 1=Tool Suite\r\n"
      "[Desktop]\r\nEditor,<InstallDir>\\edit.exe,X,X,,C:\\Work\\edit.exe,Tool Suite,\r\n");
  f.License("One\r\n");
  f.Start();
  const String script = ReadSource("licence_flow.script");
  // Stops here if the script could not be read; otherwise an empty run would be compared with the
  // golden output.
  ASSERT_FALSE(script.empty());
  // What is compared is the output that Run returns for the script.
  CompareWithGolden(f.driver().Run(script), "licence_flow.out");
}

}  // namespace
}  // namespace trevosa::ui::test
