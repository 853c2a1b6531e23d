// The reasons trevosa simulate gives for what a removal left: the removal's own "Kept" lines
// first, then what the install's uninstall log tells, else "no reason known".
#include <gtest/gtest.h>

#include "tools/leftover_reasons.h"

namespace trevosa::tool {
namespace {

// The path ends at the first colon followed by a blank, so the colon in "C:\" does not end it and
// a later ": " stays in the reason. Three inputs give no entry: the "Removed" line, the "Kept"
// line without a path, and the one with no colon and blank after its path.
TEST(KeptReasons, TakesThePathUpToTheFirstColonBlankAndTheReasonAfterIt) {
  const auto kept = KeptReasons({
      "Kept file C:\\WINDOWS\\System\\orbitrt.dll: not installed by this setup",
      "Kept folder C:\\Program Files\\Orbit Labs\\: not empty: it holds notes.txt",
      "Kept registry key HKEY_CURRENT_USER\\Software\\Orbit Labs: a parent of a logged key",
      "Removed file C:\\Apps\\a.txt",
      "Kept something without a path: reason",
      "Kept file C:\\no reason",
  });
  // Keys are in capitals and without a trailing backslash, so a lookup need not match the letter
  // case or the folder ending of the line.
  const std::map<String, String> expected{
      {"C:\\WINDOWS\\SYSTEM\\ORBITRT.DLL", "not installed by this setup"},
      {"C:\\PROGRAM FILES\\ORBIT LABS", "not empty: it holds notes.txt"},
      {"HKEY_CURRENT_USER\\SOFTWARE\\ORBIT LABS", "a parent of a logged key"},
  };
  EXPECT_EQ(kept, expected);
}

struct ReasonCase {
  const char* name;
  Leftover left;
  const char* reason;
};

class Reasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(Reasons, AreGivenFromTheBestEvidence) {
  // The log names a.txt, app.ini and one key; the kept line covers app.ini alone. So a.txt shows
  // what a logged file gets without a kept line: no known reason.
  LeftoverEvidence evidence;
  ReadInstallRecords(
      "[Installed Files]\r\nC:\\App\\a.txt=\r\nC:\\WINDOWS\\app.ini=\r\n"
      "[Registry]\r\nhkey_local_machine\\Software\\Maker\\App=\r\n",
      evidence);
  evidence.kept = KeptReasons({"Kept file C:\\WINDOWS\\app.ini: in use"});
  // The case under test comes first, and only its reason is checked. The other three give
  // C:\Maker\Tools its contents: the expected reason names b.txt and Deep but not c.txt, which
  // lies one level deeper.
  std::vector<Leftover> leftovers{
      GetParam().left,
      {"left", "file", "C:\\Maker\\Tools\\b.txt", ""},
      {"left", "folder", "C:\\Maker\\Tools\\Deep", ""},
      {"left", "file", "C:\\Maker\\Tools\\Deep\\c.txt", ""},
  };
  ExplainLeftovers(leftovers, evidence);
  EXPECT_EQ(leftovers[0].reason, GetParam().reason);
}

// Two pairs differ only in the first field: z.txt as "left" or "changed", and C:\Maker\Tools as
// "left" or "removed". Only what is "left" gets a reason.
INSTANTIATE_TEST_SUITE_P(
    Table, Reasons,
    ::testing::Values(
        ReasonCase{"kept_line_first", {"left", "file", "c:\\windows\\APP.INI", ""}, "in use"},
        ReasonCase{"parent_of_a_logged_key",
                   {"left", "key", "HKEY_LOCAL_MACHINE\\Software\\Maker", ""},
                   "created on the way to hkey_local_machine\\Software\\Maker\\App, which the install's "
                   "uninstall log names; the removal deletes only the keys it names"},
        ReasonCase{"logged_key_itself", {"left", "key", "HKEY_LOCAL_MACHINE\\Software\\Maker\\App", ""}, kNoReasonKnown},
        ReasonCase{"folder_not_empty", {"left", "folder", "C:\\Maker\\Tools", ""}, "not empty: it holds b.txt, Deep"},
        ReasonCase{"empty_folder", {"left", "folder", "C:\\Maker\\Empty", ""}, kNoReasonKnown},
        ReasonCase{"file_not_logged", {"left", "file", "C:\\App\\z.txt", ""}, "the install's uninstall log does not name it"},
        ReasonCase{"logged_file", {"left", "file", "C:\\APP\\A.TXT", ""}, kNoReasonKnown},
        ReasonCase{"changed_file", {"changed", "file", "C:\\App\\z.txt", ""}, kNoReasonKnown},
        ReasonCase{"removed_folder", {"removed", "folder", "C:\\Maker\\Tools", ""}, kNoReasonKnown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trevosa::tool
