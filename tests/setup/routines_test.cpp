/*
 * Covers small text helpers that cut fields off a string in place, the font style parser, and the
 * running of a program with its path quoted. The split helpers change the text they are given, so
 * each call goes on where the last one stopped.
 */
#include <gtest/gtest.h>

#include "setup/routines.h"
#include "setup/window_routines.h"
#include "support/temp_machine.h"

namespace trevosa {
namespace {

TEST(SplitFirst, TakesFieldsFromTheLeft) {
  String text = "a,b,c";
  EXPECT_EQ(SplitFirst(text, ','), "a");
  EXPECT_EQ(SplitFirst(text, ','), "b");
  EXPECT_EQ(SplitFirst(text, ','), "c");
  EXPECT_EQ(text, "");
  // An empty result does not mark the end, as the empty field before the comma in ",x" gives one
  // too; a caller has to look at the text itself.
  EXPECT_EQ(SplitFirst(text, ','), "");
  text = ",x";
  EXPECT_EQ(SplitFirst(text, ','), "");
  EXPECT_EQ(text, "x");
  text = "whole";
  EXPECT_EQ(SplitFirst(text, ','), "whole");
  EXPECT_EQ(text, "");
}

TEST(SplitLast, TakesTheFieldAfterTheLastSeparator) {
  String text = "A\\B\\C";
  EXPECT_EQ(SplitLast(text, '\\'), "C");
  EXPECT_EQ(text, "A\\B");
  text = "none";
  EXPECT_EQ(SplitLast(text, '\\'), "none");
  EXPECT_EQ(text, "");
}

TEST(ParseFontStyle, NamesCountOnlyBeforeAComma) {
  struct Case {
    const char* text;
    TFontStyles styles;
  };
  const Case cases[] = {
      {"fsBold,fsUnderline,", fsBold | fsUnderline},
      {"fsBold,fsUnderline", fsBold},
      {"fsbold,", 0},
      {"", 0},
      {"fsItalic,fsStrikeOut,fsItalic,junk,", fsItalic | fsStrikeOut},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFontStyle(c.text), c.styles) << c.text;
}

// A program path with blanks is quoted: C:\Program.exe must not run in its place.
TEST(RunAndWait, AQuotedPathWithBlanksStartsThatProgram) {
  test::TempMachine m;
  m.files().WriteWholeFile("C:\\Program.exe", "another program");
  m.files().CreateDirectory("C:\\Program Files");
  m.files().WriteWholeFile("C:\\Program Files\\tool.exe", "tool");
  m.files().WriteWholeFile("C:\\tool.exe", "tool");
  struct Case {
    const char* line;
    const char* event;
  };
  const Case cases[] = {
      {"C:\\Program Files\\tool.exe", "run \"C:\\Program Files\\tool.exe\" show=5 exit=0"},
      {"\"C:\\Program Files\\tool.exe\"", "run \"C:\\Program Files\\tool.exe\" show=5 exit=0"},
      {"C:\\tool.exe", "run C:\\tool.exe show=5 exit=0"},
  };
  for (const Case& c : cases) {
    // A path already in quotes is not quoted again, and one without blanks is left as it is; the
    // latest event shows the command that ran.
    EXPECT_EQ(RunAndWait(m.services().shell, QuoteProgramPath(c.line), 5), 0) << c.line;
    EXPECT_EQ(m.machine().Events().back(), c.event) << c.line;
  }
  // The 527-character path gives -1 in place of an exit code.
  EXPECT_EQ(RunAndWait(m.services().shell, "C:\\" + String(520, 'a') + ".exe", 5), -1);
}

}  // namespace
}  // namespace trevosa
