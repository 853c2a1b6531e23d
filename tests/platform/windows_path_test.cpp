/*
 * Checks the path functions on fixed inputs: resolving a path against a current directory and
 * formatting the result, matching names against wildcards, and telling and making 8.3 short names.
 */
#include <gtest/gtest.h>

#include "platform/windows_path.h"

namespace trevosa {
namespace {

TEST(WindowsPath, ResolvesAgainstTheCurrentDirectory) {
  struct Case {
    const char* path;
    const char* expected;  // nullptr: cannot be resolved
  };
  // C:\Work counts only for drive C, so "c:rel" lands inside it and "d:rel" in the root of D:.
  // Going up from a root gives no result instead of staying at the root.
  const Case cases[] = {
      {"file.txt", "C:\\Work\\file.txt"},
      {"..\\up.txt", "C:\\up.txt"},
      {"\\rooted\\x", "C:\\rooted\\x"},
      {"D:\\other", "D:\\other"},
      {"d:rel", "D:\\rel"},
      {"c:rel", "C:\\Work\\rel"},
      {"C:/mixed/slashes\\", "C:\\mixed\\slashes"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"C:\\trailing. ", "C:\\trailing"},
      {"C:\\..", nullptr},
      {"\\\\server\\share", nullptr},
  };
  for (const Case& c : cases) {
    auto r = ResolveWindowsPath(c.path, "C:\\Work");
    if (!c.expected) {
      EXPECT_FALSE(r) << c.path;
    } else {
      ASSERT_TRUE(r) << c.path;
      EXPECT_EQ(FormatWindowsPath(*r), c.expected) << c.path;
    }
  }
}

TEST(WindowsPath, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // The dot of a pattern need not be in the name: "noext" fits *.* and "readme" fits readme.*. A ?
  // needs a character, so "b.c" does not fit ?b.c.
  const Case cases[] = {
      {"a.txt", "*.*", true},   {"noext", "*.*", true},     {"a.TXT", "*.txt", true}, {"a.txt2", "*.txt", false},
      {"ab.c", "?b.c", true},   {"b.c", "?b.c", false},     {"readme", "readme.*", true},
      {"x.tar.gz", "*.gz", true}, {"abc", "a*c", true},     {"abd", "a*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(WindowsPath, ShortNames) {
  EXPECT_TRUE(IsShortName("README.TXT"));
  EXPECT_TRUE(IsShortName("readme.txt"));
  EXPECT_FALSE(IsShortName("Program Files"));
  EXPECT_FALSE(IsShortName("index.html"));
  EXPECT_FALSE(IsShortName("a.b.c"));
  EXPECT_EQ(MakeShortName("Program Files", 1), "PROGRA~1");
  EXPECT_EQ(MakeShortName("index.html", 2), "INDEX~2.HTM");
  // The number takes its room from the stem: "~12" leaves five of the eight characters, hence
  // MYDOC~12. The extension is what follows the last dot.
  EXPECT_EQ(MakeShortName("My Document.tar.gz", 12), "MYDOC~12.GZ");
  EXPECT_EQ(MakeShortName("a+b=c", 1), "A_B_C~1");
}

}  // namespace
}  // namespace trevosa
