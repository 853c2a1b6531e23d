#include <gtest/gtest.h>

#include "app/elevated_copy.h"
#include "app/program_start.h"
#include "platform/sim/command_line.h"
#include "segment/appended_parts.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::app {
namespace {

const String kAcmeKey = String(uninstall::kUninstallKey) + "Acme App";

struct StartCase {
  const char* name;
  String uninstall_string;  // value of Acme App's UninstallString; empty: no entry
  String cwd;
  std::vector<String> args;
  String start_dir;
  bool uninstall_mode;
  String program_file = {};  // the program's own file; empty: where the current directory is
};

class ProgramStartCases : public ::testing::TestWithParam<StartCase> {};

TEST_P(ProgramStartCases, ChoosesDirectoryAndMode) {
  const StartCase& c = GetParam();
  trevosa::test::TempMachine tm;
  FileSystem& files = tm.files();
  for (const char* dir : {"C:\\Program Files", "C:\\Program Files\\Acme", "C:\\Acme", "C:\\Elsewhere", "C:\\Dist",
                          "C:\\Other"})
    files.CreateDirectory(dir);
  for (const char* file : {"C:\\Dist\\setup.exe", "C:\\Dist\\disk.001", "C:\\Other\\disk.001", "C:\\Acme\\setup.exe"})
    files.WriteWholeFile(file, "");
  files.WriteWholeFile("C:\\Program Files\\Acme\\uninstaller.cfg", "[Uninstall]\r\n");
  files.WriteWholeFile("C:\\Acme\\uninstaller.cfg", "[Uninstall]\r\n");
  if (!c.uninstall_string.empty()) {
    RegistryStore& reg = tm.services().registry;
    reg.CreateKey(RegRoot::LocalMachine, kAcmeKey);
    reg.SetValue(RegRoot::LocalMachine, kAcmeKey, "UninstallString", {REG_TYPE_SZ, c.uninstall_string});
  }
  files.SetCurrentDirectory(c.cwd);

  const ProgramStart start = StartProgram(tm.services(), c.args, c.program_file);
  EXPECT_EQ(start.start.start_dir, c.start_dir);
  EXPECT_EQ(files.GetCurrentDirectory(), c.start_dir);
  EXPECT_EQ(start.start.uninstall_mode, c.uninstall_mode);
  EXPECT_EQ(start.title, c.uninstall_mode ? "Trevosa - Uninstaller" : "Trevosa");
  EXPECT_EQ(start.start.args, c.args);
}

const String kQuoted = "\"C:\\Program Files\\Acme\\setup.exe\" Acme App";

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramStartCases,
    ::testing::Values(
        StartCase{"no_args_log_in_cwd", "", "C:\\Acme", {}, "C:\\Acme", true},
        StartCase{"no_args_elsewhere", kQuoted, "C:\\Elsewhere", {}, "C:\\Elsewhere", false},
        StartCase{"title_quoted_command", kQuoted, "C:\\Elsewhere", {"Acme", "App"}, "C:\\Program Files\\Acme", true},
        StartCase{"title_unquoted_command", "C:\\Acme\\setup.exe Acme App", "C:\\", {"Acme", "App"}, "C:\\Acme", true},
        StartCase{"title_as_one_argument", kQuoted, "C:\\", {"Acme App"}, "C:\\Program Files\\Acme", true},
        // Titles compare with runs of blanks as one and no blanks at the ends.
        StartCase{"runs_of_blanks_are_one", kQuoted, "C:\\", {"Acme", "", "App"}, "C:\\Program Files\\Acme", true},
        StartCase{"blanks_at_the_ends", kQuoted, "C:\\", {" Acme App "}, "C:\\Program Files\\Acme", true},
        StartCase{"unknown_title", kQuoted, "C:\\Elsewhere", {"Other", "App"}, "C:\\Elsewhere", false},
        StartCase{"unknown_title_log_in_cwd", kQuoted, "C:\\Acme", {"Other"}, "C:\\Acme", true},
        StartCase{"directory_gone", "\"C:\\Gone\\setup.exe\" Acme App", "C:\\Elsewhere", {"Acme", "App"},
                  "C:\\Elsewhere", false},
        StartCase{"command_without_directory", "setup.exe Acme App", "C:\\Elsewhere", {"Acme", "App"},
                  "C:\\Elsewhere", false},
        // Started by its path from a folder without a set (a deployment tool's), the program
        // takes the set beside it; not when the folder it started in has one or an uninstall
        // log, or the command line names the set's folder, nor into an installed copy's folder.
        StartCase{"set_beside_the_program", "", "C:\\Elsewhere", {}, "C:\\Dist", false, "C:\\Dist\\setup.exe"},
        StartCase{"set_in_the_start_folder", "", "C:\\Other", {}, "C:\\Other", false, "C:\\Dist\\setup.exe"},
        StartCase{"log_in_the_start_folder", "", "C:\\Acme", {}, "C:\\Acme", true, "C:\\Dist\\setup.exe"},
        StartCase{"set_folder_named", "", "C:\\Elsewhere", {"C:\\Other\\"}, "C:\\Elsewhere", false,
                  "C:\\Dist\\setup.exe"},
        StartCase{"installed_copy", "", "C:\\Elsewhere", {}, "C:\\Elsewhere", false, "C:\\Acme\\setup.exe"},
        StartCase{"title_of_an_installed_copy", kQuoted, "C:\\", {"Acme", "App"}, "C:\\Program Files\\Acme", true,
                  "C:\\Dist\\setup.exe"}),
    [](const auto& info) { return String(info.param.name); });

// The key keeps the title as the install had it; the command line hands it back split at blanks.
TEST(ProgramStart, AKeyNamedWithDoubledOrClosingBlanksIsFoundByTheSplitTitle) {
  for (const String& key_title : {String("Acme  App"), String("Acme App "), String("ACME app")}) {
    trevosa::test::TempMachine tm;
    tm.files().CreateDirectory("C:\\Acme");
    tm.files().WriteWholeFile("C:\\Acme\\uninstaller.cfg", "[Uninstall]\r\n");
    const String key = String(uninstall::kUninstallKey) + key_title;
    tm.services().registry.CreateKey(RegRoot::LocalMachine, key);
    tm.services().registry.SetValue(RegRoot::LocalMachine, key, "UninstallString",
                                    {REG_TYPE_SZ, "\"C:\\Acme\\setup.exe\" " + key_title});
    tm.files().SetCurrentDirectory("C:\\WINDOWS");
    const ProgramStart start = StartProgram(tm.services(), {"Acme", "App"});
    EXPECT_EQ(start.start.start_dir, "C:\\Acme") << key_title;
    EXPECT_TRUE(start.start.uninstall_mode) << key_title;
  }
}

TEST(ProgramStart, AValueOfAnotherTypeNamesNoDirectory) {
  trevosa::test::TempMachine tm;
  RegistryStore& reg = tm.services().registry;
  reg.CreateKey(RegRoot::LocalMachine, kAcmeKey);
  reg.SetValue(RegRoot::LocalMachine, kAcmeKey, "UninstallString", {REG_TYPE_DWORD, String("\1\0\0\0", 4)});
  tm.files().SetCurrentDirectory("C:\\WINDOWS");
  const ProgramStart start = StartProgram(tm.services(), {"Acme", "App"});
  EXPECT_EQ(start.start.start_dir, "C:\\WINDOWS");
  EXPECT_FALSE(start.start.uninstall_mode);
}

// The switches come out of the command line before the rest is looked up as the title, so
// the registered quiet command finds its entry.
TEST(ProgramStart, SwitchesAreTakenOutBeforeTheTitleLookup) {
  trevosa::test::TempMachine tm;
  tm.files().CreateDirectory("C:\\Acme");
  tm.files().WriteWholeFile("C:\\Acme\\uninstaller.cfg", "[Uninstall]\r\n");
  RegistryStore& reg = tm.services().registry;
  reg.CreateKey(RegRoot::LocalMachine, kAcmeKey);
  reg.SetValue(RegRoot::LocalMachine, kAcmeKey, "UninstallString", {REG_TYPE_SZ, "\"C:\\Acme\\setup.exe\" Acme App"});
  tm.files().SetCurrentDirectory("C:\\WINDOWS");
  const ProgramStart start = StartProgram(tm.services(), {"Acme", "-verysilent", "App", "/NORESTART"});
  EXPECT_EQ(start.start.args, (std::vector<String>{"Acme", "App"}));
  EXPECT_TRUE(start.start.switches.very_silent);
  EXPECT_TRUE(start.start.switches.no_restart);
  EXPECT_EQ(start.start.start_dir, "C:\\Acme");
  EXPECT_TRUE(start.start.uninstall_mode);
}

// One title installed for all users in C:\Acme and for the current user in C:\Mine: the
// registered commands name their scope; a bare title finds the machine's entry first.
TEST(ProgramStart, TheSwitchesNameTheUninstallKeyToLookIn) {
  const std::tuple<std::vector<String>, String, InstallScope> cases[] = {
      {{"Acme", "App"}, "C:\\Acme", InstallScope::Machine},
      {{"/ALLUSERS", "Acme", "App"}, "C:\\Acme", InstallScope::Machine},
      {{"/CURRENTUSER", "Acme", "App"}, "C:\\Mine", InstallScope::User},
  };
  for (const auto& [args, start_dir, scope] : cases) {
    trevosa::test::TempMachine tm;
    const std::pair<RegRoot, String> entries[] = {{RegRoot::LocalMachine, "C:\\Acme"}, {RegRoot::CurrentUser, "C:\\Mine"}};
    for (const auto& [root, dir] : entries) {
      tm.files().CreateDirectory(dir);
      tm.services().registry.CreateKey(root, kAcmeKey);
      tm.services().registry.SetValue(root, kAcmeKey, "UninstallString", {REG_TYPE_SZ, "\"" + dir + "\\setup.exe\" Acme App"});
    }
    tm.files().WriteWholeFile("C:\\Acme\\uninstaller.cfg", "[Name]\r\nTitle=Acme App\r\n");
    tm.files().WriteWholeFile("C:\\Mine\\uninstaller.cfg", "[Name]\r\nTitle=Acme App\r\nScope=user\r\n");
    tm.files().SetCurrentDirectory("C:\\WINDOWS");
    const ProgramStart start = StartProgram(tm.services(), args);
    EXPECT_EQ(start.start.start_dir, start_dir) << args.front();
    EXPECT_TRUE(start.start.uninstall_mode);
    EXPECT_EQ(start.start.scope, scope) << args.front();
  }
  // Only the user's entry: found without a switch too.
  trevosa::test::TempMachine tm;
  tm.files().CreateDirectory("C:\\Mine");
  tm.files().WriteWholeFile("C:\\Mine\\uninstaller.cfg", "[Name]\r\nTitle=Acme App\r\nScope=user\r\n");
  tm.services().registry.CreateKey(RegRoot::CurrentUser, kAcmeKey);
  tm.services().registry.SetValue(RegRoot::CurrentUser, kAcmeKey, "UninstallString",
                                  {REG_TYPE_SZ, "\"C:\\Mine\\setup.exe\" /CURRENTUSER Acme App"});
  tm.files().SetCurrentDirectory("C:\\WINDOWS");
  EXPECT_EQ(StartProgram(tm.services(), {"Acme", "App"}).start.start_dir, "C:\\Mine");
  tm.files().SetCurrentDirectory("C:\\WINDOWS");
  EXPECT_EQ(StartProgram(tm.services(), {"/ALLUSERS", "Acme", "App"}).start.start_dir, "C:\\WINDOWS");
}

// An install reads the scope from the install.cfg of its source directory: the one it starts
// in, or the one its command line names.
TEST(ProgramStart, AnInstallTakesItsScopeFromTheDistribution) {
  trevosa::test::TempMachine tm;
  tm.files().CreateDirectory("C:\\Dist");
  tm.files().CreateDirectory("C:\\Other");
  tm.files().WriteWholeFile("C:\\Dist\\install.cfg", "[Setup Screen]\r\nText Line 1=Acme App\r\nInstall Scope=User\r\n");
  tm.files().SetCurrentDirectory("C:\\Dist");
  ProgramStart start = StartProgram(tm.services(), {"/VERYSILENT"});
  EXPECT_EQ(start.start.scope, InstallScope::User);
  EXPECT_FALSE(start.scope_refusal);
  start = StartProgram(tm.services(), {"/ALLUSERS"});
  ASSERT_TRUE(start.scope_refusal);
  EXPECT_TRUE(StartsWith(*start.scope_refusal, "\"Acme App\" can only be installed for the current user.")) << *start.scope_refusal;
  tm.files().SetCurrentDirectory("C:\\Other");
  EXPECT_EQ(StartProgram(tm.services(), {"C:\\Dist\\"}).start.scope, InstallScope::User);
  tm.files().SetCurrentDirectory("C:\\Other");
  EXPECT_EQ(StartProgram(tm.services(), {}).start.scope, InstallScope::Machine);
}

// A program that carries its setup files takes the scope from the install.cfg it carries, its
// values read as those of the file beside it are.
TEST(ProgramStart, AOneFileSetupTakesItsScopeFromTheInstallCfgItCarries) {
  trevosa::test::TempMachine tm;
  tm.files().CreateDirectory("C:\\Dist");
  const String image = test::ReadHostBytes(test::SourcePath("tests/data/pe/orbitrt-1.dll"));
  ASSERT_FALSE(image.empty());
  const String cfg = "[Setup Screen]\r\nText Line 1=\"Acme App\"\r\nInstall Scope=\"user\"\r\n";
  tm.files().WriteWholeFile("C:\\Dist\\setup.exe", image + EncodeAppendedTable({{"install.cfg", cfg.size()}}) + cfg);
  tm.files().SetCurrentDirectory("C:\\Dist");
  EXPECT_EQ(StartProgram(tm.services(), {}).start.scope, InstallScope::User);
  const ProgramStart start = StartProgram(tm.services(), {"/ALLUSERS"});
  ASSERT_TRUE(start.scope_refusal);
  EXPECT_TRUE(StartsWith(*start.scope_refusal, "\"Acme App\" can only be installed for the current user.")) << *start.scope_refusal;
}

// The scope is a promise of what to look for: a file the program cannot read (held by another
// program) gives none, and the program refuses to start rather than guess "all users", which
// would look for the wrong Add/Remove entry or ask for rights it does not need.
TEST(ProgramStart, AnUnreadableScopeSourceRefusesTheStart) {
  struct Case {
    const char* name;
    String file;  // held by another program
    String start_dir;
  };
  const Case cases[] = {{"the distribution's install.cfg", "C:\\Dist\\install.cfg", "C:\\Dist"},
                        {"the uninstall log", "C:\\Apps\\Acme\\uninstaller.cfg", "C:\\Apps\\Acme"}};
  for (const Case& c : cases) {
    trevosa::test::TempMachine tm;
    tm.files().CreateDirectory("C:\\Dist");
    tm.files().CreateDirectory("C:\\Apps");
    tm.files().CreateDirectory("C:\\Apps\\Acme");
    tm.files().WriteWholeFile("C:\\Dist\\install.cfg", "[Setup Screen]\r\nText Line 1=Acme App\r\nInstall Scope=User\r\n");
    tm.files().WriteWholeFile("C:\\Apps\\Acme\\uninstaller.cfg", "[Name]\r\nTitle=Acme App\r\nScope=User\r\n");
    tm.machine().SetInUse(c.file, true);
    tm.files().SetCurrentDirectory(c.start_dir);
    const ProgramStart start = StartProgram(tm.services(), {"/VERYSILENT"});
    ASSERT_TRUE(start.scope_refusal) << c.name;
    EXPECT_EQ(*start.scope_refusal, "Cannot open file " + c.file + " (in use by another program)") << c.name;
  }
}

// Windows splits the elevated copy's command line back into the words the program was given.
TEST(ElevatedCopy, ParametersSplitBackIntoTheSameArguments) {
  trevosa::test::TempMachine tm;
  tm.files().SetCurrentDirectory("C:\\WINDOWS");
  const std::vector<String> args{"/DIR=C:\\My Apps\\", "Acme App", "say \"hi\"", "a\\\\\"b", "", "/S"};
  const ProgramStart start = StartProgram(tm.services(), args);
  const sim::CommandLine line = sim::SplitCommandLine("setup.exe " + ElevatedCopyParameters(start, args));
  std::vector<String> expected = args;
  expected.push_back("/ELEVATED");
  EXPECT_EQ(line.args, expected);
  // A relative /LOG is given to the copy as the full path the program took it for.
  const std::vector<String> logged{"-log=run.log"};
  EXPECT_EQ(ElevatedCopyParameters(StartProgram(tm.services(), logged), logged), "/LOG=C:\\WINDOWS\\run.log /ELEVATED");
}

}  // namespace
}  // namespace trevosa::app
