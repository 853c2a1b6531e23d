/*
 * Checks how the configuration readers treat absent, empty and malformed values. The ini tests
 * write their text to C:\install.cfg on a temporary machine and pass the resulting TIniFile to a
 * reader; the file-list test uses the same kind of machine but writes its own file. The install
 * folder test calls plain functions and needs no fixture.
 */
#include <gtest/gtest.h>

#include "config/config_lists.h"
#include "config/install_dir_config.h"
#include "config/screen_config.h"
#include "support/temp_machine.h"

namespace trevosa::config {
namespace {

class ConfigFile : public ::testing::Test {
 protected:
  TIniFile Ini(const String& text) {
    tm_.files().WriteWholeFile("C:\\install.cfg", text);
    return TIniFile(tm_.services().profiles, "C:\\install.cfg");
  }
  test::TempMachine tm_;
};

TEST_F(ConfigFile, OptionalReadsTellAbsentFromEmpty) {
  TIniFile ini = Ini("[S]\r\nEmpty=\r\nZero=0\r\nWord=abc\r\nOne=1\r\nText=0\r\n");
  EXPECT_EQ(ReadOptionalString(ini, "S", "Empty"), String());
  EXPECT_EQ(ReadOptionalString(ini, "S", "Text"), String("0"));
  EXPECT_EQ(ReadOptionalString(ini, "S", "Missing"), std::nullopt);
  EXPECT_EQ(ReadOptionalInteger(ini, "S", "Zero"), 0);
  EXPECT_EQ(ReadOptionalInteger(ini, "S", "One"), 1);
  EXPECT_EQ(ReadOptionalInteger(ini, "S", "Word"), std::nullopt);
  // An integer has no empty form: an empty value gives nullopt like a word or a missing key, while
  // 0 stays a real result.
  EXPECT_EQ(ReadOptionalInteger(ini, "S", "Empty"), std::nullopt);
  EXPECT_EQ(ReadOptionalInteger(ini, "S", "Missing"), std::nullopt);
}

TEST_F(ConfigFile, ScreenDefaults) {
  ScreenConfig c = ReadScreenConfig(Ini(""));
  EXPECT_EQ(c.from_color, 0xFF0000u);
  EXPECT_EQ(c.to_color, 0u);
  EXPECT_EQ(c.display_style, "Horiz In");
  EXPECT_EQ(c.logo_pos, "Upper Right");
  EXPECT_EQ(c.image_border_color, 0x8000000Fu);
  EXPECT_EQ(c.main_directory, "Trevosa");
  EXPECT_TRUE(c.under_program_files);
  EXPECT_EQ(c.desktop_folder, "Applications");
  EXPECT_TRUE(c.display_desktop_options);
  EXPECT_FALSE(c.reboot_option);
  EXPECT_FALSE(c.restart_option);
}

TEST_F(ConfigFile, BooleansAreNonZeroNumbers) {
  ScreenConfig c = ReadScreenConfig(
      Ini("[Setup Screen]\r\nReBoot Option=2\r\nReStart Option=yes\r\nUnder Program Files=0\r\n"
          "Display Desktop Options=$0\r\nFrom Color=$00FF00\r\n"));
  // 2 is true because it is not zero; "yes" is not a number and reads as false. $0 is hexadecimal
  // zero and has to turn off an option whose default is true.
  EXPECT_TRUE(c.reboot_option);
  EXPECT_FALSE(c.restart_option);
  EXPECT_FALSE(c.under_program_files);
  EXPECT_FALSE(c.display_desktop_options);
  EXPECT_EQ(c.from_color, 0x00FF00u);
}

TEST_F(ConfigFile, MissingFileListLeavesTheList) {
  TRunState state;
  state.InstallFileList.Add("kept");
  LoadInstallFileList(tm_.files(), "C:\\Nowhere\\", state);
  ASSERT_EQ(state.InstallFileList.Count(), 1);
  // CR, LF and CRLF each end a line, giving a, b and c. A count of 3, not 4, means "kept" was
  // replaced and the final CRLF adds no empty entry.
  tm_.files().WriteWholeFile("C:\\finstall.cfg", "a\rb\nc\r\n");
  LoadInstallFileList(tm_.files(), "C:\\", state);
  EXPECT_EQ(state.InstallFileList.Count(), 3);
}

TEST(InstallDir, DefaultsAndLookupForm) {
  EXPECT_EQ(DefaultInstallDir("Trevosa", true, "C:\\"), "C:\\Program Files\\Trevosa");
  EXPECT_EQ(DefaultInstallDir("Tools", false, "D:\\"), "D:\\Tools");
  EXPECT_TRUE(IsRegistryLookup("HKEY_X"));
  // The match is case-sensitive and needs the underscore.
  EXPECT_FALSE(IsRegistryLookup("hkey_X"));
  EXPECT_FALSE(IsRegistryLookup("HKEY"));
}

}  // namespace
}  // namespace trevosa::config
