// TMPDelTree: whole trees of any attribute, what stays when a file is in use, the one report
// of a call, and the current directory moving up.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backends.h"
#include "platform/sim/scripted_dialogs.h"
#include "support/temp_machine.h"
#include "uninstall/mp_del_tree.h"

namespace trevosa::uninstall {
namespace {

// Deletes directory trees through TMPDelTree and checks what is left on disk, which messages the
// user saw and where the current directory ended up. The fixture builds the same small tree under
// C:\T before each test; a test then spoils part of it, sets the path and perhaps verbosity, and
// calls DeleteTree. The object under test shares its file system and scripted dialogs with the
// fixture, so the checks read the state it changed. A second, parameterised suite repeats a
// smaller removal on the back ends that AllBackends lists.
class DelTree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"C:\\T", "C:\\T\\A", "C:\\T\\A\\Deep", "C:\\T\\B", "C:\\Work"}) files().CreateDirectory(d);
    for (const char* f : {"C:\\T\\one.txt", "C:\\T\\A\\a.txt", "C:\\T\\A\\Deep\\d.txt", "C:\\T\\B\\b1.txt",
                          "C:\\T\\B\\b2.exe", "C:\\T\\B\\b3.txt", "C:\\T\\z.txt"})
      files().WriteWholeFile(f, "x");
    // C:\Work lies outside the tree, so no test starts with its current directory inside what it
    // deletes.
    files().SetCurrentDirectory("C:\\Work");
  }
  FileSystem& files() { return m_.files(); }
  sim::ScriptedDialogs& dialogs() { return m_.machine().dialogs(); }
  // Texts gather over the whole test, not per call, so comparing the full list also proves that
  // nothing was reported twice.
  std::vector<String> Messages() {
    std::vector<String> texts;
    for (const auto& shown : dialogs().shown()) texts.push_back(shown.text);
    return texts;
  }
  test::TempMachine m_;
  // Built from m_, so it must stay declared after it: members are constructed in declaration order
  // and destroyed in reverse.
  TMPDelTree tree_{m_.files(), m_.machine().dialogs()};
};

TEST_F(DelTree, RemovesEveryAttributeAtEveryDepthWithOrWithoutTrailingBackslash) {
  for (const char* path : {"C:\\T", "C:\\T\\"}) {
    // The first pass deletes the tree, so the second needs it rebuilt; this also puts the current
    // directory back to C:\Work.
    SetUp();
    files().SetAttributes("C:\\T\\one.txt", faReadOnly);
    files().SetAttributes("C:\\T\\A\\a.txt", faHidden);
    files().SetAttributes("C:\\T\\A\\Deep\\d.txt", faSysFile | faReadOnly);
    files().SetAttributes("C:\\T\\A", faReadOnly);
    tree_.SetPath(path);
    EXPECT_TRUE(tree_.DeleteTree()) << path;
    EXPECT_FALSE(files().DirectoryExists("C:\\T")) << path;
    // The trailing backslash is dropped from the stored path, so both spellings read back alike.
    EXPECT_EQ(tree_.Path(), "C:\\T");
  }
}

TEST_F(DelTree, MissingPathOrNoneChosenIsReportedOnceAndGivesTrue) {
  tree_.SetVerbose(true);
  EXPECT_EQ(tree_.Path(), "<..>");
  EXPECT_TRUE(tree_.DeleteTree());
  tree_.SetPath("C:\\T");
  EXPECT_TRUE(tree_.DeleteTree());
  EXPECT_TRUE(tree_.DeleteTree());  // twice: the second finds nothing
  // Three calls give two messages: the middle one finds the tree, removes it and has nothing to
  // report.
  EXPECT_EQ(Messages(), (std::vector<String>{"The directory <..> doesn't exist", "The directory C:\\T doesn't exist"}));
}

// A file in use stops its own directory's walk: the entries after it stay, and so do the
// directory and its parents; everything else goes. Only the first problem is shown.
TEST_F(DelTree, FileInUseKeepsItsDirectoryAndParentsOnly) {
  // The busy file sits between b1.txt and b3.txt, so the checks below show both sides of the stop:
  // b1.txt is gone, b3.txt was never reached.
  m_.machine().SetInUse("C:\\T\\B\\b2.exe", true);
  tree_.SetPath("C:\\T");
  tree_.SetVerbose(true);
  EXPECT_FALSE(tree_.DeleteTree());
  EXPECT_FALSE(files().FileExists("C:\\T\\B\\b1.txt"));
  EXPECT_TRUE(files().FileExists("C:\\T\\B\\b2.exe"));
  EXPECT_TRUE(files().FileExists("C:\\T\\B\\b3.txt"));
  EXPECT_FALSE(files().DirectoryExists("C:\\T\\A"));
  EXPECT_FALSE(files().FileExists("C:\\T\\one.txt"));
  EXPECT_FALSE(files().FileExists("C:\\T\\z.txt"));
  EXPECT_TRUE(files().DirectoryExists("C:\\T\\B"));
  EXPECT_EQ(Messages(), std::vector<String>{"Cannot delete file C:\\T\\B\\b2.exe"});
}

// SetVerbose is not called, so this also pins the default to silent, for a missing directory and
// for a file in use.
TEST_F(DelTree, SilentWhenNotVerbose) {
  m_.machine().SetInUse("C:\\T\\B\\b2.exe", true);
  tree_.SetPath("C:\\Absent");
  tree_.DeleteTree();
  tree_.SetPath("C:\\T");
  tree_.DeleteTree();
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DelTree, TheEventSeesEachFileAndCanCancel) {
  std::vector<String> seen;
  tree_.OnProcessFile = [&](TMPDelTree&, const String& file, const FindData& entry, bool& cancel) {
    seen.push_back(file);
    EXPECT_EQ(ExtractFileName(file), entry.name);
    // Assigned for each file, so it is true for b1.txt alone and false for the others.
    cancel = entry.name == "b1.txt";
  };
  tree_.SetPath("C:\\T");
  tree_.SetVerbose(true);
  EXPECT_FALSE(tree_.DeleteTree());
  // The event comes before the deletion, so a cancelled file is still there.
  EXPECT_TRUE(files().FileExists("C:\\T\\B\\b1.txt"));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "C:\\T\\B\\b1.txt"), 1);
  EXPECT_EQ(Messages(), std::vector<String>{"DelTree aborted by user !"});
}

// A junction inside the tree is removed as a link; the folder it points at keeps its files.
TEST_F(DelTree, JunctionsAreRemovedNotFollowed) {
  files().CreateDirectory("C:\\Outside");
  files().WriteWholeFile("C:\\Outside\\precious.txt", "keep");
  std::error_code ec;
  // The link is made directly on the host, at the host paths behind the two simulated ones. The
  // error_code overload reports failure instead of throwing, so a host that refuses links, such as
  // Windows without the needed privilege, skips the test.
  std::filesystem::create_directory_symlink(m_.machine().HostPath("C:\\Outside"),
                                            m_.machine().HostPath("C:\\T\\A\\Link"), ec);
  if (ec) GTEST_SKIP() << "the host makes no symbolic links here: " << ec.message();
  tree_.SetPath("C:\\T");
  EXPECT_TRUE(tree_.DeleteTree());
  EXPECT_FALSE(files().DirectoryExists("C:\\T"));
  EXPECT_EQ(files().ReadWholeFile("C:\\Outside\\precious.txt"), "keep");
}

TEST_F(DelTree, EachCallMovesTheCurrentDirectoryUpOneLevel) {
  files().CreateDirectory("C:\\Work\\Inner");
  files().SetCurrentDirectory("C:\\Work\\Inner");
  // No path is set yet: the current directory moves up even when there is no tree to delete.
  tree_.DeleteTree();
  EXPECT_EQ(files().GetCurrentDirectory(), "C:\\Work");
  tree_.SetPath("C:\\T");
  tree_.DeleteTree();
  // The second call starts from C:\Work, where the first one left it, and so ends at the drive
  // root.
  EXPECT_EQ(files().GetCurrentDirectory(), "C:\\");
}

}  // namespace
}  // namespace trevosa::uninstall

namespace trevosa::uninstall {
namespace {

// The same removal on every back end, the real Windows file system included.
class DelTreeOnBackends : public ::testing::TestWithParam<test::BackendKind> {};

TEST_P(DelTreeOnBackends, RemovesReadOnlyHiddenAndNestedEntries) {
  auto backend = GetParam().make();
  FileSystem& files = backend->files();
  // The name is appended directly, so scratch() has to end with a backslash.
  const String root = backend->scratch() + "Tree";
  files.CreateDirectory(root);
  files.CreateDirectory(root + "\\Sub");
  files.WriteWholeFile(root + "\\ro.txt", "x");
  files.WriteWholeFile(root + "\\Sub\\hidden.txt", "x");
  files.SetAttributes(root + "\\ro.txt", faReadOnly);
  files.SetAttributes(root + "\\Sub\\hidden.txt", faHidden | faSysFile);
  TMPDelTree tree(files, backend->services().dialogs);
  tree.SetPath(root + "\\");
  EXPECT_TRUE(tree.DeleteTree());
  EXPECT_FALSE(files.DirectoryExists(root));
  // The tree is already gone, and a missing directory counts as success.
  EXPECT_TRUE(tree.DeleteTree());
}

// The back end's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Backends, DelTreeOnBackends, ::testing::ValuesIn(test::AllBackends()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace trevosa::uninstall
