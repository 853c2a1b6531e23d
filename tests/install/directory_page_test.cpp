/*
 * Takes a table of folder names through the directory page, each on a fixture of its own with the
 * same folders prepared under C:\Apps. The name goes into Main_Dir, Next1 is clicked, and the page
 * reached and the box shown are compared with the table. What the prepared folders hold decides
 * between refusal, question and silent acceptance.
 */
#include <gtest/gtest.h>

#include "install_fixture.h"

namespace trevosa::install::test {
namespace {

struct DirCase {
  const char* dir;
  const char* message;     // the box shown, or empty
  MsgResult answer;        // for a Yes/No box
  // Stays kDirectoryPage when the folder is refused or the question is answered No.
  int page;                // after Next
};

// The directory page refuses a drive root, the Windows directory tree and a folder holding a
// file or folder of a name the install keeps for its own there (unless it is this
// application's), and asks before installing into a folder that already holds files.
TEST(DirectoryPage, RefusesRootsTheWindowsTreeAndSetupsOwnNamesAndAsksBeforeAFullFolder) {
  const DirCase cases[] = {
      {"C:\\", "Please choose a folder for the installation. Setup cannot install into the root of a drive (C:\\).",
       MsgResult::OK, ui::kDirectoryPage},
      {"d:", "Please choose a folder for the installation. Setup cannot install into the root of a drive (D:\\).",
       MsgResult::OK, ui::kDirectoryPage},
      {"\\", "Please give the whole path of the folder, starting with its drive letter (such as C:\\). \"\\\" is not "
       "a full path.", MsgResult::OK, ui::kDirectoryPage},
      {"C:\\WINDOWS", "Please choose another folder for the installation. C:\\WINDOWS lies in the Windows directory, "
       "where Setup cannot install.", MsgResult::OK, ui::kDirectoryPage},
      {"c:\\windows\\system\\Acme\\", "Please choose another folder for the installation. C:\\windows\\system\\Acme "
       "lies in the Windows directory, where Setup cannot install.", MsgResult::OK, ui::kDirectoryPage},
      {"C:\\WINDOWS2\\Acme", "", MsgResult::OK, ui::kSummaryPage},
      {"C:\\Apps\\Empty", "", MsgResult::OK, ui::kSummaryPage},
      {"C:\\Apps\\Full", "The folder C:\\Apps\\Full already holds files. Install into it anyway?", MsgResult::No,
       ui::kDirectoryPage},
      {"C:\\Apps\\Full\\", "The folder C:\\Apps\\Full already holds files. Install into it anyway?", MsgResult::Yes,
       ui::kSummaryPage},
      {"C:\\Apps\\Other", "Please choose another folder for the installation. C:\\Apps\\Other already holds setup.exe, "
       "a name Setup uses for its own files there.", MsgResult::OK, ui::kDirectoryPage},
      {"C:\\Apps\\Logged", "Please choose another folder for the installation. C:\\Apps\\Logged already holds "
       "uninstaller.cfg, a name Setup uses for its own files there.", MsgResult::OK, ui::kDirectoryPage},
      {"C:\\Apps\\Kept", "Please choose another folder for the installation. C:\\Apps\\Kept already holds "
       "install-backup, a name Setup uses for its own files there.", MsgResult::OK, ui::kDirectoryPage},
      // This application's: an earlier install, or the program an earlier removal left.
      {"C:\\Apps\\Earlier", "The folder C:\\Apps\\Earlier already holds files. Install into it anyway?", MsgResult::Yes,
       ui::kSummaryPage},
      {"C:\\Apps\\Left", "The folder C:\\Apps\\Left already holds files. Install into it anyway?", MsgResult::Yes,
       ui::kSummaryPage},
  };
  for (const DirCase& c : cases) {
    InstallFixture f;
    // With the desktop options off, an accepted folder is expected to lead straight to the summary
    // page.
    f.Config("Display Desktop Options=0");
    f.Start();
    f.files().CreateDirectory("C:\\Apps");
    f.files().CreateDirectory("C:\\Apps\\Empty");
    f.files().CreateDirectory("C:\\Apps\\Full");
    f.files().WriteWholeFile("C:\\Apps\\Full\\notes.txt", "mine");
    // Parents come before the folders inside them, as Kept before Kept\install-backup.
    for (const char* dir : {"C:\\Apps\\Other", "C:\\Apps\\Logged", "C:\\Apps\\Kept", "C:\\Apps\\Kept\\install-backup",
                            "C:\\Apps\\Earlier", "C:\\Apps\\Left"})
      f.files().CreateDirectory(dir);
    f.files().WriteWholeFile("C:\\Apps\\Other\\setup.exe", "MZ another program's setup");
    // This log and the one in Earlier differ only in their title: Another Tool is refused, while
    // Acme Tool counts as this application's and leads to the question.
    f.files().WriteWholeFile("C:\\Apps\\Logged\\uninstaller.cfg", "[Name]\r\nTitle=Another Tool\r\n");
    f.files().WriteWholeFile("C:\\Apps\\Earlier\\uninstaller.cfg", "[Name]\r\nTitle=Acme Tool\r\n");
    f.files().WriteWholeFile("C:\\Apps\\Earlier\\setup.exe", "MZ an earlier version of this setup");
    // A setup.exe without a log is judged by its content: these bytes lead to the question, those
    // in Other to a refusal.
    f.files().WriteWholeFile("C:\\Apps\\Left\\setup.exe", "MZ setup");
    auto& dialogs = f.machine().machine().dialogs();
    // Drops anything shown during Start, so that the count below covers the click on Next1 alone.
    dialogs.ClearShown();
    // Queued even where no box is expected; the fixture ends with the case, so an unused answer
    // cannot reach the next one.
    dialogs.QueueAnswer(c.answer);
    f.driver().SetText("Main_Dir", c.dir);
    f.driver().Click("Next1");
    EXPECT_EQ(f.Page(), c.page) << c.dir;
    if (*c.message) {
      // Must be an ASSERT, since shown()[0] is read next; a failure here ends the whole test,
      // leaving the later cases unrun.
      ASSERT_EQ(dialogs.shown().size(), 1u) << c.dir;
      EXPECT_EQ(dialogs.shown()[0].text, c.message);
      EXPECT_EQ(dialogs.shown()[0].caption, "Destination Directory");
    } else {
      EXPECT_TRUE(dialogs.shown().empty()) << c.dir;
    }
  }
}

}  // namespace
}  // namespace trevosa::install::test
