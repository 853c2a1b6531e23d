#include <gtest/gtest.h>

#include "setup/routines.h"
#include "setup/window_routines.h"

namespace trevosa {
namespace {

TEST(SplitFirst, TakesFieldsFromTheLeft) {
  String text = "a,b,c";
  EXPECT_EQ(SplitFirst(text, ','), "a");
  EXPECT_EQ(SplitFirst(text, ','), "b");
  EXPECT_EQ(SplitFirst(text, ','), "c");
  EXPECT_EQ(text, "");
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

}  // namespace
}  // namespace trevosa
