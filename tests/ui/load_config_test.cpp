#include <gtest/gtest.h>

#include <optional>

#include "config/config_lists.h"
#include "config/screen_config.h"
#include "screen_fixture.h"

namespace trevosa::ui::test {
namespace {

TEST(LoadSetupConfig, EmptyConfigGivesTheDefaults) {
  // A missing install.cfg and an empty one must give the same result.
  for (bool file_present : {true, false}) {
    ScreenFixture f;
    if (file_present) f.Config("");
    // The licence file is what makes the wizard open on the licence page checked below.
    f.License();
    f.Start();
    TDisplayScreen& s = f.screen();
    EXPECT_EQ(s.SetupScreen->ColorStart(), clBlue);
    EXPECT_EQ(s.SetupScreen->ColorEnd(), clBlack);
    EXPECT_EQ(s.SetupScreen->BackGroundEffect(), bdHorzIn);
    EXPECT_FALSE(s.ImageHolder1->Visible());
    EXPECT_FALSE(s.LogoImage2->Visible());
    EXPECT_EQ(s.Main_Dir->Text(), "C:\\Program Files\\Trevosa\\");
    EXPECT_TRUE(f.state().DisplayDesktopOptions);
    EXPECT_EQ(s.Notebook1->PageIndex(), kLicensePage);
    EXPECT_TRUE(s.ReturnToWIndows->Checked());
    EXPECT_TRUE(s.ReturnToWIndows->Visible());
    EXPECT_FALSE(s.reboot->Visible());
    EXPECT_FALSE(s.LaunchItOption->Visible());
    EXPECT_EQ(s.CreateFolder->Caption(), "Applications");
    EXPECT_EQ(s.ImageHolder1->Color(), clBtnFace);
    EXPECT_EQ(s.TextInfo1->Caption(), "Initializing Wizard For Trevosa  .....");
  }
}

// One row of the main directory table.
struct DirCase {
  // Becomes part of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  String keys;      // [Setup Screen] lines
  String expected;  // Main_Dir after loading
};

class MainDirectory : public ::testing::TestWithParam<DirCase> {};

// The same key exists under both roots with different InstallPath values, so the resulting
// directory shows which root was read. One value is a path without a final backslash and the other
// has one; both must end in exactly one.
TEST_P(MainDirectory, Resolves) {
  ScreenFixture f;
  RegistryStore& reg = f.machine().services().registry;
  reg.CreateKey(RegRoot::LocalMachine, "Software\\Vendor\\Tool");
  reg.SetValue(RegRoot::LocalMachine, "Software\\Vendor\\Tool", "InstallPath", {REG_TYPE_SZ, "D:\\Tools\\Vendor"});
  reg.SetValue(RegRoot::LocalMachine, "Software\\Vendor\\Tool", "Empty", {REG_TYPE_SZ, ""});
  // The length is given because the data holds zero bytes, which would otherwise end the string
  // after its first byte.
  reg.SetValue(RegRoot::LocalMachine, "Software\\Vendor\\Tool", "Number", {REG_TYPE_DWORD, String("\x05\0\0\0", 4)});
  reg.CreateKey(RegRoot::CurrentUser, "Software\\Vendor\\Tool");
  reg.SetValue(RegRoot::CurrentUser, "Software\\Vendor\\Tool", "InstallPath", {REG_TYPE_SZ, "E:\\Mine\\"});
  f.Config("[Setup Screen]\r\n" + GetParam().keys);
  f.Start();
  EXPECT_EQ(f.screen().Main_Dir->Text(), GetParam().expected);
}

// A registry value has four parts: root, key, value name and a fallback directory. The fallback is
// everything after the third comma, so "Vendor,Tool" keeps its comma. It is used when the key or
// value is missing, empty or not a string, and it goes under Program Files unless that is switched
// off. A path found in the registry is used as it is, apart from the final backslash. The root
// names are case-sensitive, so the lower-case one is treated as a plain directory name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainDirectory,
    ::testing::Values(
        DirCase{"plain", "Main Directory=Tools\r\n", "C:\\Program Files\\Tools\\"},
        DirCase{"not_under_program_files", "Main Directory=Tools\r\nUnder Program Files=0\r\n", "C:\\Tools\\"},
        DirCase{"local_machine", "Main Directory=HKEY_LOCAL_MACHINE,Software\\Vendor\\Tool,InstallPath,Vendor\\Tool\r\n",
                "D:\\Tools\\Vendor\\"},
        DirCase{"leading_backslash", "Main Directory=HKEY_LOCAL_MACHINE,\\Software\\Vendor\\Tool,InstallPath,V\r\n",
                "D:\\Tools\\Vendor\\"},
        DirCase{"current_user", "Main Directory=HKEY_CURRENT_USER,Software\\Vendor\\Tool,InstallPath,V\r\n", "E:\\Mine\\"},
        DirCase{"other_root_is_current_user", "Main Directory=HKEY_USERS,Software\\Vendor\\Tool,InstallPath,V\r\n",
                "E:\\Mine\\"},
        DirCase{"missing_key", "Main Directory=HKEY_LOCAL_MACHINE,Software\\Nobody,InstallPath,Vendor\\Tool\r\n",
                "C:\\Program Files\\Vendor\\Tool\\"},
        DirCase{"missing_key_not_under", "Main Directory=HKEY_LOCAL_MACHINE,Software\\Nobody,X,Vendor,Tool\r\nUnder Program Files=0\r\n",
                "C:\\Vendor,Tool\\"},
        DirCase{"empty_value", "Main Directory=HKEY_LOCAL_MACHINE,Software\\Vendor\\Tool,Empty,Fall\r\n",
                "C:\\Program Files\\Fall\\"},
        DirCase{"missing_value", "Main Directory=HKEY_LOCAL_MACHINE,Software\\Vendor\\Tool,Nothing,Fall\r\n",
                "C:\\Program Files\\Fall\\"},
        DirCase{"value_not_a_string", "Main Directory=HKEY_LOCAL_MACHINE,Software\\Vendor\\Tool,Number,Fall\r\n",
                "C:\\Program Files\\Fall\\"},
        DirCase{"lower_case_is_a_name", "Main Directory=hkey_local_machine,Software\r\n",
                "C:\\Program Files\\hkey_local_machine,Software\\"}),
    [](const auto& info) { return String(info.param.name); });

struct StyleCase {
  const char* value;
  TFontStyles expected;
};

// A style counts only when a comma follows its name, and names are case-sensitive. In
// "fsBold,fsUnderline" the comma ends fsBold, while fsUnderline has none and is dropped, leaving
// bold alone.
TEST(LoadSetupConfig, FontStyleNeedsATrailingComma) {
  const StyleCase cases[] = {{"fsBold", 0},
                             {"fsBold,", fsBold},
                             {"fsbold,", 0},
                             {"fsBold,fsUnderline", fsBold},
                             {"fsBold,fsItalic,fsUnderline,fsStrikeOut,", fsBold | fsItalic | fsUnderline | fsStrikeOut},
                             {"", 0}};
  for (const auto& c : cases) {
    ScreenFixture f;
    f.Config(String("[Setup Screen]\r\nText Line 2 Font Style=") + c.value + "\r\n");
    f.Start();
    EXPECT_EQ(f.screen().TextInfo2->Font().Style(), c.expected) << c.value;
  }
}

TEST(LoadSetupConfig, TextLineKeysApplyInOrder) {
  ScreenFixture f;
  f.Config(
      "[Setup Screen]\r\n"
      "Text Line 1=My App 2.0\r\n"
      "Text Line 1 Font Name=Arial\r\n"
      "Text Line 1 Font Size=36\r\n"
      "Text Line 1 Font Pitch=72\r\n"
      "Text Line 1 Font Color=255\r\n"
      "Text Line 1 Shadow Color=0x00FF00\r\n"
      "Text Line 2=\r\n"
      "Text Line 3 Font Size=12\r\n"
      "Text Line 3 Font Height=-20\r\n");
  f.Start();
  TDisplayScreen& s = f.screen();
  EXPECT_EQ(s.TextInfo1->Caption(), "My App 2.0");
  EXPECT_EQ(s.TextInfo1->Font().Name(), "Arial");
  EXPECT_EQ(s.TextInfo1->Font().Height(), -48);  // the size is applied at 96 pixels per inch
  EXPECT_EQ(s.TextInfo1->Font().Size(), 48);     // and read back at 72
  EXPECT_EQ(s.TextInfo1->Font().Color(), 255u);
  // Colours may be decimal, as in the 255 above, or hexadecimal with a 0x prefix.
  EXPECT_EQ(s.TextInfo1->ShadowColor(), 0x00FF00u);
  // A key that is present but empty clears the caption.
  EXPECT_EQ(s.TextInfo2->Caption(), "");
  // Size 12 alone would give -16; the Height key is applied after it and wins.
  EXPECT_EQ(s.TextInfo3->Font().Height(), -20);
  // A larger first line moves the second and third down, each 2 pixels below the one above.
  EXPECT_EQ(s.TextInfo1->Height(), 48 + 12 + 1);
  EXPECT_EQ(s.TextInfo2->Top(), 8 + 61 + 2);
  EXPECT_EQ(s.TextInfo3->Top(), s.TextInfo2->Top() + s.TextInfo2->Height() + 2);
  // The fourth line hangs from the bottom edge of the 768 pixel high window, so the growth of the
  // first does not move it.
  EXPECT_EQ(s.TextInfo4->Top(), 768 - s.TextInfo4->Height());
  EXPECT_EQ(f.Line("TextInfo1"),
            "TextInfo1 TShadowLabel visible=1 enabled=1 bounds=8,8,301,61 caption=\"My App 2.0\" "
            "font=\"Arial\" height=-48 size=48 ppi=72 color=$000000FF style= shadow=$0000FF00 1 spRightBottom");
}

TEST(LoadSetupConfig, LaunchAndRebootOptions) {
  ScreenFixture f;
  f.Config("[Setup Screen]\r\nLaunch Application=<InstallDir>\\bin\\app.exe\r\nReBoot Option=1\r\n");
  f.Start();
  TDisplayScreen& s = f.screen();
  EXPECT_TRUE(s.reboot->Visible());
  EXPECT_TRUE(s.LaunchItOption->Visible());
  EXPECT_TRUE(s.LaunchIt->Visible());
  EXPECT_TRUE(s.LaunchItOption->Checked());
  // Having an application to launch moves the initial choice away from returning to Windows, which
  // is ticked when the configuration is empty. Offering a reboot does not select it.
  EXPECT_FALSE(s.ReturnToWIndows->Checked());
  EXPECT_FALSE(s.reboot->Checked());
  // The placeholder is still unexpanded in the caption after loading.
  EXPECT_EQ(s.LaunchIt->Caption(), "<InstallDir>\\bin\\app.exe");
}

TEST(LoadSetupConfig, Lists) {
  ScreenFixture f;
  f.Config(
      "[Autoexec.bat]\r\nSET A=1\r\nSET B=2\r\n"
      "[INI\\Registry]\r\nCount=3\r\nINIREG 0=app.ini,Main,Key,Value\r\nINIREG 2=HKEY_CURRENT_USER\\Software,X,Y,Z\r\n"
      "[Launch Applications]\r\nC:\\Tools\\setup2.exe=\r\n"
      "[Desktop]\r\nApp,<InstallDir>\\app.exe,X,,X,C:\\Work\\app.exe,My App,\r\n");
  f.Payload("finstall.cfg", "Installation Directory,C:\\Work\\app.exe\r\n\r\nSystem,C:\\Work\\a.dll\n");
  f.Start();
  TRunState& st = f.state();
  EXPECT_EQ(st.AutoexecLines.Count(), 2);
  ASSERT_EQ(st.IniRegEntries.Count(), 3);
  // Count fixes the number of slots. INIREG 1 is absent from the file, so its slot holds an empty
  // string and entry 2 keeps its index.
  EXPECT_EQ(st.IniRegEntries.Get(1), "");
  EXPECT_EQ(st.IniRegEntries.Get(2), "HKEY_CURRENT_USER\\Software,X,Y,Z");
  ASSERT_EQ(st.LaunchList.Count(), 1);
  // WorkDir takes the place of the "C:" and the rest of the path is kept.
  EXPECT_EQ(st.LaunchList.Get(0), st.WorkDir + "\\Tools\\setup2.exe");
  EXPECT_EQ(st.DesktopEntries.Count(), 1);
  // The blank line counts as an entry here but yields no target, which is why the target list has
  // one fewer.
  EXPECT_EQ(st.InstallFileList.Count(), 3);
  ASSERT_EQ(st.TargetDirList.Count(), 2);
  // Each target is the resolved directory plus the file name of the source, here the default main
  // directory and then the Windows System directory.
  EXPECT_EQ(st.TargetDirList.Get(0), "C:\\Program Files\\Trevosa\\app.exe");
  EXPECT_EQ(st.TargetDirList.Get(1), "C:\\WINDOWS\\System\\a.dll");
}

// One failed open or read of install.cfg or finstall.cfg (a scanner holding the file a moment)
// stops the load, or the load is the same as one without the fault: never a setting left at
// its default or a file list cut short while the install goes on.
TEST(LoadSetupConfig, OneFailedOpenOrReadLoadsAllOrThrows) {
  const String dir = "C:\\Work\\";
  // Loads a fixed configuration on a fresh machine with the nth call of the given kind failing,
  // and returns a summary of what was loaded, or nothing if the load threw. With n = 0 no fault is
  // set.
  auto load = [&](sim::FaultKind kind, int n) -> std::optional<String> {
    ScreenFixture f;
    FileSystem& files = f.machine().files();
    files.CreateDirectory("C:\\Work");
    files.WriteWholeFile(dir + "install.cfg",
                         "[Setup Screen]\r\nText Line 1=Acme Tool\r\nMain Directory=Acme\\Tool\r\nFrom Color=255\r\n"
                         "[INI\\Registry]\r\nCount=1\r\nINIREG 0=app.ini,Main,Key,Value\r\n"
                         "[Desktop]\r\nApp,<InstallDir>\\app.exe,X,,X,C:\\Work\\app.exe,My App,\r\n");
    files.WriteWholeFile(dir + "finstall.cfg", "Installation Directory,C:\\Work\\app.exe\r\n");
    // Set only after both files are written, so that the count starts with the loader's own calls.
    // For the same reason the test calls LoadSetupConfig directly and does not go through Start.
    if (n > 0) f.machine().machine().faults().FailNth(kind, n, OsError::AccessDenied);
    try {
      f.screen().LoadSetupConfig(dir);
    } catch (const Exception&) {
      return std::nullopt;
    }
    const TRunState& st = f.state();
    // One field from each section or file, so that a part lost without an exception changes the
    // string.
    return f.screen().TextInfo1->Caption() + "|" + f.screen().Main_Dir->Text() + "|" +
           std::to_string(f.screen().SetupScreen->ColorStart()) + "|" + std::to_string(st.IniRegEntries.Count()) +
           "|" + std::to_string(st.DesktopEntries.Count()) + "|" + std::to_string(st.TargetDirList.Count());
  };
  // The reference result; the kind does not matter because n is 0.
  const std::optional<String> whole = load(sim::FaultKind::Read, 0);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, "Acme Tool|C:\\Program Files\\Acme\\Tool\\|255|1|1|1");
  // If a load makes fewer than n calls of a kind, the fault is not reached and the result must
  // simply equal the reference.
  for (const sim::FaultKind kind : {sim::FaultKind::Open, sim::FaultKind::Read})
    for (int n = 1; n <= 6; ++n) {
      const std::optional<String> loaded = load(kind, n);
      // An empty result means the load threw, which is an accepted outcome.
      if (loaded) {
        EXPECT_EQ(*loaded, *whole) << "call #" << n << " of kind " << static_cast<int>(kind) << " failed";
      }
    }
}

// Without a Count key, entries are ignored even when present. Zero and negative counts give an
// empty list, and a huge count is capped at kMaxIniRegEntries.
TEST(LoadSetupConfig, IniRegistryCountRules) {
  struct Case {
    String section;
    int expected;
  };
  const Case cases[] = {{"INIREG 0=a.ini,S,K,V\r\n", 0},
                        {"Count=0\r\nINIREG 0=a.ini,S,K,V\r\n", 0},
                        {"Count=-5\r\n", 0},
                        {"Count=2147483647\r\n", config::kMaxIniRegEntries}};
  for (const auto& c : cases) {
    ScreenFixture f;
    f.Config("[INI\\Registry]\r\n" + c.section);
    f.Start();
    EXPECT_EQ(f.state().IniRegEntries.Count(), c.expected) << c.section;
  }
}

TEST(LoadSetupConfig, BadInputNeverCrashes) {
  String binary;
  // The multiplier is odd, so the low byte runs through all 256 values before repeating, 16 times
  // in 4096 bytes. Zero bytes and control characters are therefore included.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  String desktop = "[Desktop]\r\n";
  for (int i = 0; i < 1000; ++i)
    desktop += "P" + std::to_string(i) + ",<InstallDir>\\p.exe,X,X,X,C:\\w\\p.exe,Folder\\Sub,\r\n";
  // Besides raw bytes and a long shortcut list, this tries the limits of a 32-bit integer in font
  // sizes, heights and colours, and a pitch of zero.
  const String configs[] = {
      binary,
      "[Setup Screen]\r\nText Line 1 Font Size=2147483647\r\nText Line 2 Font Height=-2147483648\r\n"
      "Text Line 3 Font Pitch=0\r\nText Line 4 Font Size=-99999999\r\nFrom Color=-1\r\nTo Color=0x7FFFFFFF\r\n"
      "Image Border Color=0x800000FF\r\nText Line 1 Font Color=-2147483648\r\n",
      desktop,
  };
  for (const auto& cfg : configs) {
    ScreenFixture f;
    f.Config(cfg);
    f.License();
    f.Start();
    EXPECT_FALSE(f.screen().Closed());
    // A licence was supplied, so it is accepted before moving on.
    f.driver().Click("Accept");
    f.driver().Click("Next1");  // builds the shortcut list
    EXPECT_EQ(f.screen().Notebook1->PageIndex(), kShortcutPage);
    // Each record yields three rows. The formula also covers a configuration with no shortcuts,
    // where both sides are 0.
    EXPECT_EQ(f.screen().ListView1->Count(), 3 * f.state().DesktopEntries.Count());
  }
}

// Key names are read up to the profile service's 16384 bytes; the records that fit all show.
TEST(LoadSetupConfig, ThousandDesktopRecordsAreCutAtTheNameBuffer) {
  String desktop = "[Desktop]\r\n";
  // The lines have no equals sign, so the whole record is the key name. With a terminator, one
  // from P100 on takes 25 bytes, so 1000 records need more than 24000.
  for (int i = 0; i < 1000; ++i) desktop += "P" + std::to_string(i) + ",a,X,,,C:\\w\\p.exe,F,\r\n";
  ScreenFixture f;
  f.Config(desktop);
  f.Start();
  // No licence was supplied, so Next1 can be clicked at once.
  f.driver().Click("Next1");
  const int records = f.state().DesktopEntries.Count();
  // The exact point of the cut is left open; more than half of the records must survive.
  EXPECT_GT(records, 500);
  EXPECT_LE(records, 1000);
  ASSERT_EQ(f.screen().ListView1->Count(), 3 * records);
  // With three rows per record, index 3 is the first row of the second record.
  EXPECT_EQ(f.screen().ListView1->Items()[3].caption, "P1");
}

}  // namespace
}  // namespace trevosa::ui::test
