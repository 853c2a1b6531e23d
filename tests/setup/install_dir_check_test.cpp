/*
 * Checks CheckInstallDir from both sides: a path it takes comes back in dir in a normal form, and
 * a path it turns down comes back as a full message in refusal. A table of inputs runs through one
 * parameterised test, with an empty file list and C:\WINDOWS as the Windows directory. A separate
 * test works at the edge of the length limits, where the list of files to install decides the
 * result. Messages are compared as whole strings, so a change of wording in the checker has to be
 * made here too.
 */
#include <gtest/gtest.h>

#include "setup/install_dir_check.h"

namespace trevosa {
namespace {

// One row of the table. In each row exactly one of normal and refusal is non-empty, and the test
// compares both, so a row also says which of the two results must stay empty.
struct DirInput {
  const char* text;
  const char* normal;   // the accepted normal form; empty when refused
  const char* refusal;  // the message; empty when accepted
};

const String kNotFull = "Please give the whole path of the folder, starting with its drive letter (such as C:\\). \"";

// Every form a user or administrator might give, as the directory page and /DIR see it.
const DirInput kInputs[] = {
    {"C:\\Apps\\Orbit", "C:\\Apps\\Orbit", ""},
    {"  c:\\Apps\\Orbit\\  ", "C:\\Apps\\Orbit", ""},
    {"C:/Apps/Fwd", "C:\\Apps\\Fwd", ""},
    {"C:\\Apps//Mixed\\\\Seps/", "C:\\Apps\\Mixed\\Seps", ""},
    {"C:\\Apps\\.\\Sub\\..\\Dots", "C:\\Apps\\Dots", ""},
    {"D:\\Program Files\\Orbit Notes", "D:\\Program Files\\Orbit Notes", ""},
    {"C:\\Apps\\Orbit.Notes v2", "C:\\Apps\\Orbit.Notes v2", ""},
    {"C:\\Apps\\CONSOLE", "C:\\Apps\\CONSOLE", ""},
    {"C:Apps\\Rel", "", "Please give the whole path of the folder, starting with its drive letter (such as C:\\). "
                        "\"C:Apps\\Rel\" is not a full path."},
    {"Apps\\Rel", "", "Please give the whole path of the folder, starting with its drive letter (such as C:\\). "
                      "\"Apps\\Rel\" is not a full path."},
    {"\\Apps\\Rel", "", "Please give the whole path of the folder, starting with its drive letter (such as C:\\). "
                        "\"\\Apps\\Rel\" is not a full path."},
    {"..\\Apps", "", "Please give the whole path of the folder, starting with its drive letter (such as C:\\). "
                     "\"..\\Apps\" is not a full path."},
    {"", "", "Please enter the folder to install into."},
    {"\\\\server\\share\\App", "", "Please choose a folder on a local drive. Setup cannot install to the network path "
                                   "\\\\server\\share\\App."},
    {"//server/share/App", "", "Please choose a folder on a local drive. Setup cannot install to the network path "
                               "//server/share/App."},
    {"\\\\?\\C:\\App", "", "Please choose a folder on a local drive. \\\\?\\C:\\App is a device path, which Setup "
                           "cannot install to."},
    {"\\\\.\\C:\\App", "", "Please choose a folder on a local drive. \\\\.\\C:\\App is a device path, which Setup "
                           "cannot install to."},
    {"C:\\Apps\\CON", "", "Please choose another name. \"CON\" (in C:\\Apps\\CON) is a device name that Windows reserves."},
    {"C:\\nul\\App", "", "Please choose another name. \"nul\" (in C:\\nul\\App) is a device name that Windows reserves."},
    {"C:\\Apps\\com1.txt", "", "Please choose another name. \"com1.txt\" (in C:\\Apps\\com1.txt) is a device name that "
                               "Windows reserves."},
    {"C:\\Apps\\LPT9", "", "Please choose another name. \"LPT9\" (in C:\\Apps\\LPT9) is a device name that Windows "
                           "reserves."},
    {"C:\\Apps\\A|B", "", "Please choose another name. C:\\Apps\\A|B holds \"|\", which Windows does not allow in a "
                          "file or folder name."},
    {"C:\\Apps\\What?", "", "Please choose another name. C:\\Apps\\What? holds \"?\", which Windows does not allow in a "
                            "file or folder name."},
    {"C:\\Apps\\D:E", "", "Please choose another name. C:\\Apps\\D:E holds \":\", which Windows does not allow in a "
                          "file or folder name."},
    {"C:\\Apps\\<x>", "", "Please choose another name. C:\\Apps\\<x> holds \"<\", which Windows does not allow in a "
                          "file or folder name."},
    {"C:\\Apps\\\"Q\"", "", "Please choose another name. C:\\Apps\\\"Q\" holds \"\"\", which Windows does not allow in "
                            "a file or folder name."},
    // The uninstall log names every installed file as a key, which ends at the first "=".
    {"C:\\Apps\\A=B", "", "Please choose another name. C:\\Apps\\A=B holds \"=\", which the uninstall log cannot "
                         "keep in the name of a file it lists."},
    {"C:\\Apps\\Tab\there", "", "Please choose another name. C:\\Apps\\Tab\there holds a control character, which "
                                "Windows does not allow in a file or folder name."},
    {"C:\\Apps\\Rel.", "", "Please choose another name. \"Rel.\" (in C:\\Apps\\Rel.) ends in a dot, which Windows would "
                           "drop from the name."},
    {"C:\\Apps \\Rel", "", "Please choose another name. \"Apps \" (in C:\\Apps \\Rel) ends in a blank, which Windows "
                           "would drop from the name."},
    {"C:\\..\\Apps", "", "Please give a folder on the drive. C:\\..\\Apps climbs above the root of C:."},
    {"C:\\", "", "Please choose a folder for the installation. Setup cannot install into the root of a drive (C:\\)."},
    {"d:", "", "Please choose a folder for the installation. Setup cannot install into the root of a drive (D:\\)."},
    {"C:\\Apps\\..", "", "Please choose a folder for the installation. Setup cannot install into the root of a drive "
                         "(C:\\)."},
    {"c:/windows/system/Acme", "", "Please choose another folder for the installation. C:\\windows\\system\\Acme lies "
                                   "in the Windows directory, where Setup cannot install."},
    {"C:\\WINDOWS2\\Acme", "C:\\WINDOWS2\\Acme", ""},
};

// Holds no state; it only carries the row, so each row runs and fails as a test of its own.
class DirInputs : public ::testing::TestWithParam<DirInput> {};

TEST_P(DirInputs, AcceptedInTheNormalFormOrRefusedWithItsReason) {
  const DirInput& c = GetParam();
  // The Windows directory given here decides two rows: c:/windows/system/Acme is refused although
  // its letters differ in case, while C:\WINDOWS2\Acme is accepted, so a plain prefix match would
  // not do.
  const InstallDirCheck check = CheckInstallDir(c.text, TStringList(), "C:\\WINDOWS");
  // The normal form has a capital drive letter, single backslashes, no outer blanks, no trailing
  // separator and no dot steps, but keeps the case of the names: C:\Apps\.\Sub\..\Dots becomes
  // C:\Apps\Dots.
  EXPECT_EQ(check.dir, c.normal);
  // Which spelling a message quotes depends on the refusal: network and relative paths appear as
  // typed (//server/share/App), while the root and Windows directory refusals show the normal
  // form, so d: is reported as D:\.
  EXPECT_EQ(check.refusal, c.refusal);
}

// Rows are numbered by their position in the table, so a row put in the middle renumbers the tests
// after it.
INSTANTIATE_TEST_SUITE_P(Table, DirInputs, ::testing::ValuesIn(kInputs));

// The limits are Windows': a folder of 247 characters, a file of 259.
TEST(InstallDirCheck, PathsLongerThanWindowsTakesAreRefusedNamingTheLongest) {
  TStringList files;
  // The fields between the first and the last are subfolders of the chosen folder, and only the
  // file name of the last is added to them: \docs (5) + \guide (6) + \shortcuts.txt (14) = 25.
  files.Add("Installation Directory,docs,guide,C:\\Orbit\\docs\\guide\\shortcuts.txt");  // 25 below the folder
  files.Add("System,C:\\Orbit\\shared\\orbitrt.dll");
  // Serves only to build the next path. By itself it would put the backup folder at 234 + 15 =
  // 249, over the folder limit, though its longest file just fits.
  const String folder = "C:\\" + String(231, 'a');  // 234 characters: 259 with the file
  // 236 characters, so the file comes to 236 + 25 = 261. The backup folder, at 251, is over its
  // limit as well, but the message must name the longer path.
  const String longer = folder + "bb";
  EXPECT_EQ(CheckInstallDir(longer, files, "C:\\WINDOWS").refusal,
            "Please choose a shorter folder. Installed there, " + longer +
                "\\docs\\guide\\shortcuts.txt would be 261 characters long; Windows allows 259.");
  // Setup's own files count too, the longest the journal a finished install keeps there.
  const String own = "C:\\" + String(237, 'c');  // 240 + "\install-journal.txt" = 260
  // The empty list leaves only Setup's own paths. The backup folder would be 255 here, also too
  // long, yet the journal is the one named.
  EXPECT_EQ(CheckInstallDir(own, TStringList(), "C:\\WINDOWS").refusal,
            "Please choose a shorter folder. Installed there, " + own +
                "\\install-journal.txt would be 260 characters long; Windows allows 259.");
  // So do the folders it makes: its backup folder and the folders the files go into.
  const String backups_fit = "C:\\" + String(229, 'b');  // 232 + "\install-backup" = 247
  // The files leave room at this length: shortcuts.txt ends at 232 + 25 = 257 and the journal at
  // 252, so the backup folder alone sets the limit.
  EXPECT_EQ(CheckInstallDir(backups_fit, files, "C:\\WINDOWS").dir, backups_fit);
  // One character more breaks only the folder limit; the longest file is then 258, still allowed.
  EXPECT_EQ(CheckInstallDir(backups_fit + "b", files, "C:\\WINDOWS").refusal,
            "Please choose a shorter folder. Installed there, " + backups_fit +
                "b\\install-backup would be 248 characters long; Windows allows 247 for a folder.");
  TStringList deep;
  // Nine one-letter folders of two characters each, with the separator, give 18, three more than
  // the 15 of \install-backup, so the deepest folder reaches the limit first.
  deep.Add("Installation Directory,a,b,c,d,e,f,g,h,i,C:\\Orbit\\x");  // a folder 18 below, its file 20
  const String deep_fits = "C:\\" + String(226, 'e');                 // 229 + 18 = 247
  EXPECT_EQ(CheckInstallDir(deep_fits, deep, "C:\\WINDOWS").dir, deep_fits);
  // At 230 characters the backup folder is 245 and the file x 250, both allowed; only the folder
  // i, at 248, is refused.
  EXPECT_EQ(CheckInstallDir(deep_fits + "e", deep, "C:\\WINDOWS").refusal,
            "Please choose a shorter folder. Installed there, " + deep_fits +
                "e\\a\\b\\c\\d\\e\\f\\g\\h\\i would be 248 characters long; Windows allows 247 for a folder.");
  const String too_long = "C:\\" + String(245, 'd');
  // The chosen folder is itself over the limit at 3 + 245 = 248, and this is reported ahead of the
  // paths beneath it, although the journal would be 268. The message therefore lacks the words
  // "Installed there".
  EXPECT_EQ(CheckInstallDir(too_long, TStringList(), "C:\\WINDOWS").refusal,
            "Please choose a shorter folder. " + too_long + " is 248 characters long; Windows allows 247 for a folder.");
}

}  // namespace
}  // namespace trevosa
