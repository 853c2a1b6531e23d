// Profile text as the Windows profile service reads it: section names for a caller that walks
// a whole file.
#include <gtest/gtest.h>

#include "platform/portable/ini_text.h"

namespace trevosa {
namespace {

TEST(IniText, SectionNamesInFileOrderEachOnce) {
  const IniText ini("; comment\r\n[Options]\r\nTheme=Dusk\r\n  [ Paths ]  \r\nNotes=C:\\My Notes\r\n"
                    "[options]\r\nTheme=Light\r\n[]\r\n");
  EXPECT_EQ(ini.SectionNames(), (std::vector<String>{"Options", "Paths", ""}));
  EXPECT_EQ(ini.Get("OPTIONS", "theme"), "Dusk");  // lookups reach the first of two
  EXPECT_TRUE(IniText("no section=1\r\n").SectionNames().empty());
}

}  // namespace
}  // namespace trevosa
