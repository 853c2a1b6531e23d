/*
 * Runs the setup program's start-up and path logic against a simulated machine or plain lists.
 * InitRunState settles the source, work and temp folders from the arguments, the current
 * directory, the clock and the mode; CreateWorkDir then turns the proposed work folder into a real
 * one. BuildFileTargets reads InstallFileList and fills TargetDirList and SourceFileList, which
 * are matched by index, and IsTargetListedLater looks ahead in the first of these. The remaining
 * tests cover path tokens and the loading and saving of string lists.
 */
#include <gtest/gtest.h>

#include "platform/sim/machine_settings.h"
#include "platform/text_files.h"
#include "setup/run_state.h"
#include "setup/work_dir.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

// Holds a fresh machine for each test, since gtest builds a new fixture object every time. The
// clock is fixed at 09:05:07, which is where the digits 090507 in the expected folder names come
// from.
class RunStateTest : public ::testing::Test {
 protected:
  void SetUp() override { m.machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07"); }
  TRunState Init(const std::vector<String>& args, bool uninstall = false) {
    TRunState s;
    s.UninstallMode = uninstall;
    // A stale entry goes in first, so that a list found empty afterwards shows InitRunState
    // cleared it.
    s.InstallFileList.Add("left over");
    InitRunState(s, m.files(), m.services().clock, args);
    return s;
  }
  TempMachine m;
};

TEST_F(RunStateTest, InstallModeWorksUnderTheWindowsTemp) {
  m.files().CreateDirectory("C:\\Setup");
  // With no arguments the current directory becomes the source, and a trailing backslash is added.
  m.files().SetCurrentDirectory("C:\\Setup");
  TRunState s = Init({});
  EXPECT_EQ(s.SourceDir, "C:\\Setup\\");
  EXPECT_EQ(s.WorkDir, "C:\\WINDOWS\\Temp\\trevosa_090507\\");
  EXPECT_EQ(s.TempDir, "C:\\WINDOWS\\Temp\\");
  EXPECT_EQ(s.InstallFileList.Count(), 0);
}

TEST_F(RunStateTest, CommandLineEndingInBackslashOrColonIsTheSource) {
  m.files().CreateDirectory("C:\\My Setup");
  struct Case {
    std::vector<String> args;
    const char* source;
  };
  // The arguments are joined with a space before the last character is looked at: "C:\My" and
  // "Setup\" give "C:\My Setup\". A text ending in neither a backslash nor a colon is no source,
  // so "My App" leaves the current directory, C:\, in place. "C:" stays as typed, with no
  // backslash added.
  const Case cases[] = {
      {{"C:\\My", "Setup\\"}, "C:\\My Setup\\"},
      {{"C:"}, "C:"},
      {{"My", "App"}, "C:\\"},
      {{"D:\\Setup\\app.exe"}, "C:\\"},
  };
  for (const Case& c : cases) {
    // Init moves the current directory into the source folder, so it has to be put back before the
    // next case or that case would start from the wrong place.
    m.files().SetCurrentDirectory("C:\\");
    EXPECT_EQ(Init(c.args).SourceDir, c.source) << c.args[0];
  }
  m.files().SetCurrentDirectory("C:\\");
  Init({"C:\\My", "Setup\\"});
  EXPECT_EQ(m.files().GetCurrentDirectory(), "C:\\My Setup");
}

// A relative folder names one below the start directory. Taken as it was typed, it would name
// a folder below itself once the program has moved there ("Setup\disk.001" in C:\Setup).
TEST_F(RunStateTest, ARelativeSourceDirectoryIsTheFolderBelowTheStartDirectory) {
  m.files().CreateDirectory("C:\\Setup");
  m.files().CreateDirectory("C:\\Setup\\Disk One");
  struct Case {
    const char* start;
    std::vector<String> args;
    const char* source;
  };
  // The joined text is resolved against the start directory: "..\" from C:\Setup\Disk One gives
  // C:\Setup\. "C:Setup\" has a drive but no root, so it too counts from the current directory.
  const Case cases[] = {
      {"C:\\", {"Setup\\"}, "C:\\Setup\\"},
      {"C:\\", {"Setup\\Disk", "One\\"}, "C:\\Setup\\Disk One\\"},
      {"C:\\Setup\\Disk One", {"..\\"}, "C:\\Setup\\"},
      {"C:\\Setup", {".\\"}, "C:\\Setup\\"},
      {"C:\\", {"C:Setup\\"}, "C:\\Setup\\"},
  };
  for (const Case& c : cases) {
    m.files().SetCurrentDirectory(c.start);
    EXPECT_EQ(Init(c.args).SourceDir, c.source) << c.args[0] << " from " << c.start;
    // The current directory comes back without a closing backslash, as in "C:\My Setup", so one is
    // added before it is compared with the source.
    EXPECT_EQ(IncludeTrailingBackslash(m.files().GetCurrentDirectory()), c.source) << c.args[0] << " from " << c.start;
  }
}

TEST_F(RunStateTest, UninstallModeWorksInTheSourceDirectory) {
  m.files().CreateDirectory("C:\\App");
  m.files().SetCurrentDirectory("C:\\App");
  TRunState s = Init({}, true);
  EXPECT_EQ(s.SourceDir, "C:\\App\\");
  EXPECT_EQ(s.WorkDir, s.SourceDir);
  EXPECT_EQ(s.TempDir, s.SourceDir);
}

// The run state only names the work folder; the expander makes it with CreateWorkDir, which
// says whether the name is free by creating it.
TEST_F(RunStateTest, AWorkDirectoryLeftInTheSameSecondIsNotShared) {
  m.files().CreateDirectory("C:\\WINDOWS\\Temp\\trevosa_090507");
  const TRunState s = Init({});
  EXPECT_EQ(s.WorkDir, "C:\\WINDOWS\\Temp\\trevosa_090507\\");
  EXPECT_EQ(CreateWorkDir(m.files(), s.WorkDir), "C:\\WINDOWS\\Temp\\trevosa_090507_2\\");
}

struct WorkDirCase {
  const char* name;
  // Made in the order given, before CreateWorkDir is called.
  std::vector<String> there;  // folders (a name ending in ".f": a file) made before
  String made;                // the folder CreateWorkDir gives; empty: it throws
};

class WorkDirCases : public ::testing::TestWithParam<WorkDirCase> {};

TEST_P(WorkDirCases, MakesAFolderNoOtherRunHas) {
  const WorkDirCase& c = GetParam();
  TempMachine tm;
  FileSystem& files = tm.files();
  for (const String& path : c.there) {
    // The two characters of the marker are cut off: "trevosa_090507.f" becomes a file named
    // trevosa_090507, which blocks the folder name just as a folder would.
    if (EndsWith(path, ".f"))
      files.WriteWholeFile(path.substr(0, path.size() - 2), "someone else's");
    else
      files.CreateDirectory(path);
  }
  const String proposed = "C:\\WINDOWS\\Temp\\trevosa_090507\\";
  // Here the parent folder "No Temp" does not exist. CreateWorkDir has to throw instead of making
  // the parent too or trying further numbers.
  if (c.made.empty()) {
    EXPECT_THROW(CreateWorkDir(files, "C:\\WINDOWS\\No Temp\\trevosa_090507\\"), EInOutError);
    return;
  }
  EXPECT_EQ(CreateWorkDir(files, proposed), c.made);
  EXPECT_TRUE(files.DirectoryExists(c.made));
}

// The last argument names each test after its case. gtest accepts only letters, digits and
// underscores there, hence names such as taken_twice.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkDirCases,
    ::testing::Values(
        WorkDirCase{"free", {}, "C:\\WINDOWS\\Temp\\trevosa_090507\\"},
        WorkDirCase{"taken", {"C:\\WINDOWS\\Temp\\trevosa_090507"}, "C:\\WINDOWS\\Temp\\trevosa_090507_2\\"},
        WorkDirCase{"taken_twice",
                    {"C:\\WINDOWS\\Temp\\trevosa_090507", "C:\\WINDOWS\\Temp\\trevosa_090507_2"},
                    "C:\\WINDOWS\\Temp\\trevosa_090507_3\\"},
        WorkDirCase{"a_file_has_the_name", {"C:\\WINDOWS\\Temp\\trevosa_090507.f"},
                    "C:\\WINDOWS\\Temp\\trevosa_090507_2\\"},
        WorkDirCase{"parent_missing", {}, ""}),
    [](const auto& info) { return String(info.param.name); });

TEST(BuildFileTargets, ResolvesMacrosFieldsAndSourcePaths) {
  TRunState s;
  s.WorkDir = "C:\\WINDOWS\\Temp\\trevosa_1\\";
  struct Case {
    const char* line;
    const char* target;
    const char* source;
  };
  // Fields are parted by commas or TABs, and the last one is the source path. The fields before it
  // build the target folder, where a macro word starts the path afresh: "bin,System,C:\x\a.dll"
  // drops bin and gives C:\WINDOWS\System\a.dll. The source loses its drive and goes below
  // WorkDir. An empty last field names a folder: the target ends in a backslash and the source is
  // WorkDir itself.
  const Case cases[] = {
      {"Installation Directory,bin,C:\\Work\\Tools\\bin\\run.exe", "C:\\Program Files\\Tools\\bin\\run.exe",
       "Work\\Tools\\bin\\run.exe"},
      {"Installation Directory\tbin\tC:\\Work\\Tools\\bin\\run.exe", "C:\\Program Files\\Tools\\bin\\run.exe",
       "Work\\Tools\\bin\\run.exe"},
      {"System,C:\\Work\\Tools\\shared.dll", "C:\\WINDOWS\\System\\shared.dll", "Work\\Tools\\shared.dll"},
      {"Installation Directory,data,", "C:\\Program Files\\Tools\\data\\", ""},
      {"Installation Directory,C:\\setup.exe", "C:\\Program Files\\Tools\\setup.exe", "setup.exe"},
      {"bin,System,C:\\x\\a.dll", "C:\\WINDOWS\\System\\a.dll", "x\\a.dll"},
      {"Program Files,Shared,C:\\s.dll", "C:\\Program Files\\Shared\\s.dll", "s.dll"},
      {"Windows\tC:\\w.ini", "C:\\WINDOWS\\w.ini", "w.ini"},
      {"System32,C:\\a.dll", "C:\\WINDOWS\\System32\\a.dll", "a.dll"},
      {"Fonts,C:\\f.ttf", "C:\\WINDOWS\\Fonts\\f.ttf", "f.ttf"},
      {"Root,C:\\boot.txt", "C:\\boot.txt", "boot.txt"},
      {"system,C:\\a.dll", "system\\a.dll", "a.dll"},  // macro words keep their letter case
      {"C:\\plain.txt", "plain.txt", "plain.txt"},
  };
  for (const Case& c : cases) s.InstallFileList.Add(c.line);
  // An empty line must add no entry to either list, or the counts below would be one too high.
  s.InstallFileList.Add("");
  PlainInstallDir dir("C:\\Program Files\\Tools");
  BuildFileTargets(s, dir, "C:\\WINDOWS");
  EXPECT_EQ(dir.GetInstallDir(), "C:\\Program Files\\Tools\\");
  // The loop reads both lists by index, so a wrong count has to end the test here.
  ASSERT_EQ(s.TargetDirList.Count(), static_cast<int>(std::size(cases)));
  ASSERT_EQ(s.SourceFileList.Count(), s.TargetDirList.Count());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(s.TargetDirList.Get(static_cast<int>(i)), cases[i].target) << cases[i].line;
    EXPECT_EQ(s.SourceFileList.Get(static_cast<int>(i)), s.WorkDir + cases[i].source) << cases[i].line;
  }
}

TEST(BuildFileTargets, EmptyLinesKeepTheListsParallelAndRebuildsStartAfresh) {
  TRunState s;
  s.WorkDir = "C:\\W\\";
  for (const char* line : {"", "Root,C:\\a.txt", "", "", "Root,C:\\d\\b.txt", ""}) s.InstallFileList.Add(line);
  PlainInstallDir dir("C:\\Apps\\");
  BuildFileTargets(s, dir, "C:\\WINDOWS");
  // The second call must replace the first result. If it appended, the count would be 4 and not 2.
  BuildFileTargets(s, dir, "C:\\WINDOWS");
  ASSERT_EQ(s.TargetDirList.Count(), 2);
  EXPECT_EQ(s.TargetDirList.Get(1), "C:\\b.txt");
  EXPECT_EQ(s.SourceFileList.Get(1), "C:\\W\\d\\b.txt");
}

TEST(ExpandPathTokens, TokensInOrderAndCaseSensitive) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // A path that starts with no known token gives the bare installation directory, whatever else it
  // holds: "run.exe" becomes "C:\Apps\". Fontsx.ttf checks that a name which merely starts like
  // the Fonts folder is left whole.
  const Case cases[] = {
      {"<InstallDir>\\bin\\run.exe", "C:\\Apps\\bin\\run.exe"},
      {"<Root>\\x.txt", "C:\\x.txt"},
      {"<Windows>\\Fonts\\a.ttf", "C:\\WINDOWS\\Fonts\\a.ttf"},
      {"<Windows>\\System\\a.dll", "C:\\WINDOWS\\System\\a.dll"},
      {"<Windows>\\System32\\a.dll", "C:\\WINDOWS\\System32\\a.dll"},
      {"<Windows>\\Fontsx.ttf", "C:\\WINDOWS\\Fontsx.ttf"},
      {"<ProgramFiles>\\Common\\c.dll", "C:\\Program Files\\Common\\c.dll"},
      {"<InstallDir>\\<Root>\\y", "C:\\y"},  // the rest is tried against later tokens
      {"run.exe", "C:\\Apps\\"},
      {"", "C:\\Apps\\"},
      {"<installdir>\\run.exe", "C:\\Apps\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPathTokens(c.path, "C:\\Apps\\", "C:\\WINDOWS"), c.expected) << c.path;
}

TEST(IsTargetListedLater, LooksOnlyAfterTheEntry) {
  TRunState s;
  // The entry at index 0 has a twin at index 2, while the one at 2 has none after it. The search
  // starts behind the given index, so an entry does not find itself.
  for (const char* t : {"C:\\a", "C:\\b", "C:\\a", "C:\\c"}) s.TargetDirList.Add(t);
  EXPECT_TRUE(IsTargetListedLater(s, 0, "C:\\a"));
  EXPECT_FALSE(IsTargetListedLater(s, 2, "C:\\a"));
  EXPECT_FALSE(IsTargetListedLater(s, 0, "C:\\A"));
  EXPECT_FALSE(IsTargetListedLater(s, 3, "C:\\c"));
  // An index past the end of the four entries gives false.
  EXPECT_FALSE(IsTargetListedLater(s, 10, "C:\\c"));
}

TEST(TextFiles, StringListsLoadAnyLineEndAndSaveCrLf) {
  TempMachine m;
  // Holds a lone CR, a lone LF and a CR LF pair. The pair counts as one line end, and the one that
  // closes the file starts no fourth line.
  m.files().WriteWholeFile("C:\\l.txt", "a\rb\nc\r\n");
  TStringList list;
  LoadStringList(m.files(), "C:\\l.txt", list);
  EXPECT_EQ(list.Count(), 3);
  SaveStringList(m.files(), "C:\\out.txt", list);
  EXPECT_EQ(m.files().ReadWholeFile("C:\\out.txt"), "a\r\nb\r\nc\r\n");
}

}  // namespace
}  // namespace trevosa::test
