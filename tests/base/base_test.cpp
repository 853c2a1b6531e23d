/*
 * Pins down the text helpers and TStringList by fixed inputs and results. The helpers work on
 * single bytes and know nothing of the locale, and the number parser reports bad text as an empty
 * optional instead of throwing. The list tests cover index errors, shared ownership of attached
 * objects and the conversion between lines and one text.
 */
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "base/string_list.h"
#include "base/text.h"

namespace trevosa {
namespace {

// The bytes E4 and C4 are a lower and upper case pair in Latin-1, yet they stay as they are and
// compare as different.
TEST(Text, CaseFoldingTouchesOnlyAToZ) {
  EXPECT_EQ(UpperCaseAZ("abc\xe4z"), "ABC\xe4Z");
  EXPECT_EQ(LowerCaseAZ("ABC\xc4Z"), "abc\xc4z");
  EXPECT_TRUE(SameTextAZ("ReadMe.TXT", "readme.txt"));
  EXPECT_FALSE(SameTextAZ("\xe4", "\xc4"));
  EXPECT_FALSE(SameTextAZ("a", "ab"));
}

// The directory part keeps its last backslash or drive colon, so directory and name joined give
// the path again.
TEST(Text, PathPieces) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\a\\b.txt", "C:\\a\\", "b.txt"}, {"C:b.txt", "C:", "b.txt"}, {"b.txt", "", "b.txt"},
      {"C:\\a\\", "C:\\a\\", ""},           {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
  }
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\a\\"), "C:\\a");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
}

// Decimal text must fit a signed 32-bit number, while hexadecimal may use all 32 bits and wraps:
// 0xFFFFFFFF is -1. Trailing blanks and bare prefixes are no numbers.
TEST(Text, WholeNumbers) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},          {"-12", -12},         {"0x1F", 31},       {"0X1f", 31},     {"$1F", 31},
      {"1F", {}},        {"", {}},             {"0x", {}},         {"$", {}},        {"12 ", {}},
      {"2147483647", 2147483647}, {"2147483648", {}}, {"-2147483648", INT32_MIN}, {"0xFFFFFFFF", -1},
      {"0x100000000", {}}, {"99999999999999999999", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

TEST(Text, SplitNonEmptyDropsEmptyPieces) {
  EXPECT_EQ(SplitNonEmpty("\\a\\\\b/c\\", "\\/"), (std::vector<String>{"a", "b", "c"}));
  EXPECT_TRUE(SplitNonEmpty("", "\\").empty());
  EXPECT_EQ(SplitNonEmpty("plain", "\\"), std::vector<String>{"plain"});
}

// IndexOf minds the case, unlike SameTextAZ. An entry added without an object gives a null one.
TEST(StringList, AddGetPutAndObjects) {
  struct Tag : ListObject {
    explicit Tag(int v) : value(v) {}
    int value;
  };
  TStringList list;
  list.Add("one");
  list.Add("two", std::make_shared<Tag>(2));
  list.Put(0, "uno");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), "uno");
  EXPECT_EQ(list.Object(0), nullptr);
  EXPECT_EQ(static_cast<Tag*>(list.Object(1))->value, 2);
  EXPECT_EQ(list.IndexOf("two"), 1);
  EXPECT_EQ(list.IndexOf("TWO"), -1);
  try {
    list.Get(2);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (2)");
  }
  auto kept = list.SharedObject(1);
  list.Clear();
  EXPECT_EQ(static_cast<Tag*>(kept.get())->value, 2);  // objects outlive the list when held
}

// CR, LF and CR LF each end one line, so "d\n\r\ne" holds an empty line between d and e. A last
// line without an end still counts, but empty text has no lines.
TEST(StringList, TextLinesEndInCrLfAndAnyLineEndSplits) {
  TStringList list;
  list.SetText("a\r\nb\rc\nd\n\r\ne");
  std::vector<String> lines;
  for (const auto& e : list) lines.push_back(e.text);
  EXPECT_EQ(lines, (std::vector<String>{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
  list.SetText("only");
  EXPECT_EQ(list.Text(), "only\r\n");
}

}  // namespace
}  // namespace trevosa
