/*
 * Checks that the setup program's own switches are taken out of an argument list while the other
 * words stay in order. Each table row pairs arguments with the flags, values and leftover words
 * expected. The loops pass a copy of the arguments to TakeSetupSwitches, which edits that copy in
 * place, so both the returned switches and the shortened list are checked. A last test looks for
 * the switch names in the help text.
 */
#include <gtest/gtest.h>

#include "setup/setup_switches.h"

namespace trevosa {
namespace {

// Rows fill these fields by position, so a new field belongs at the end with a default, as the
// last three have; elsewhere it would shift the values of existing rows.
struct Case {
  std::vector<String> args;
  std::vector<String> rest;
  bool help, silent, very_silent, no_restart;
  std::optional<String> dir;
  std::optional<String> log = std::nullopt;
  bool suppress_msg_boxes = false, no_cancel = false;
};

// Either letter case, "/" or "-"; quotes around the values of /DIR and /LOG go, the last one
// given counts; unknown switches and other
// words stay for the title.
TEST(TakeSetupSwitches, TakesOurSwitchesOutAndLeavesTheRest) {
  // "-s" and "/VerySilent" set very_silent and leave silent false, so the two flags never stand in
  // for each other. A bare "/" or "-" is no switch, and "x/S" stays because the mark must begin
  // the word.
  const Case cases[] = {
      {{"Acme", "Tool"}, {"Acme", "Tool"}, false, false, false, false, std::nullopt},
      {{"/?"}, {}, true, false, false, false, std::nullopt},
      {{"-help"}, {}, true, false, false, false, std::nullopt},
      {{"/VerySilent", "Acme", "Tool"}, {"Acme", "Tool"}, false, false, true, false, std::nullopt},
      {{"Acme", "-s"}, {"Acme"}, false, false, true, false, std::nullopt},
      {{"/SILENT", "/norestart"}, {}, false, true, false, true, std::nullopt},
      {{"/DIR=\"C:\\Program Files\\Acme\"", "Acme"}, {"Acme"}, false, false, false, false, "C:\\Program Files\\Acme"},
      {{"-dir=C:\\Apps"}, {}, false, false, false, false, "C:\\Apps"},
      {{"/log=\"C:\\My Logs\\run.txt\"", "-LOG=x"}, {}, false, false, false, false, std::nullopt, "x"},
      {{"/LOG=\"C:\\My Logs\\run.txt\""}, {}, false, false, false, false, std::nullopt, "C:\\My Logs\\run.txt"},
      {{"/QUIET", "/", "-", "x/S"}, {"/QUIET", "/", "-", "x/S"}, false, false, false, false, std::nullopt},
      {{"/SILENT", "/SuppressMsgBoxes", "-nocancel", "Acme"}, {"Acme"}, false, true, false, false, std::nullopt,
       std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? String() : c.args.front());
    std::vector<String> args = c.args;
    const SetupSwitches s = TakeSetupSwitches(args);
    EXPECT_EQ(args, c.rest);
    EXPECT_EQ(s.help, c.help);
    EXPECT_EQ(s.silent, c.silent);
    EXPECT_EQ(s.very_silent, c.very_silent);
    EXPECT_EQ(s.no_restart, c.no_restart);
    // Optionals are compared whole, so a switch that was not given (nullopt) differs from one
    // given with an empty value.
    EXPECT_EQ(s.dir, c.dir);
    EXPECT_EQ(s.log, c.log);
    EXPECT_EQ(s.suppress_msg_boxes, c.suppress_msg_boxes);
    EXPECT_EQ(s.no_cancel, c.no_cancel);
  }
}

// /NOCANCEL counts only where nobody answers the wizard.
TEST(TakeSetupSwitches, NoCancelOnlyUnattended) {
  // /NOCANCEL stands before the silent switch in one row and after it in another, so the answer
  // may not depend on their order.
  for (const auto& [args, no_cancel] : std::vector<std::pair<std::vector<String>, bool>>{
           {{"/NOCANCEL"}, false}, {{"/NOCANCEL", "/SILENT"}, true}, {{"/VERYSILENT", "/NOCANCEL"}, true}}) {
    std::vector<String> rest = args;
    EXPECT_EQ(TakeSetupSwitches(rest).NoCancel(), no_cancel) << args[0];
  }
}

// The scope switches, and the mark the program gives the copy it starts with administrator rights.
TEST(TakeSetupSwitches, ScopeSwitches) {
  struct ScopeCase {
    std::vector<String> args;
    bool current_user, all_users, elevated_copy;
    std::vector<String> rest;
  };
  // Both scope switches together are both reported; neither wins at this stage. The last row holds
  // near misses: "/CURRENT" must not pass as a short form of "/CURRENTUSER".
  const ScopeCase cases[] = {
      {{"/CURRENTUSER", "/VERYSILENT"}, true, false, false, {}},
      {{"-currentuser"}, true, false, false, {}},
      {{"/AllUsers", "Acme"}, false, true, false, {"Acme"}},
      {{"/ALLUSERS", "/CURRENTUSER"}, true, true, false, {}},
      {{"/ELEVATED", "Acme", "Tool"}, false, false, true, {"Acme", "Tool"}},
      {{"/CURRENT", "/ALLUSER", "/USER"}, false, false, false, {"/CURRENT", "/ALLUSER", "/USER"}},
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<String> args = c.args;
    const SetupSwitches s = TakeSetupSwitches(args);
    EXPECT_EQ(s.current_user, c.current_user);
    EXPECT_EQ(s.all_users, c.all_users);
    EXPECT_EQ(s.elevated_copy, c.elevated_copy);
    EXPECT_EQ(args, c.rest);
  }
}

TEST(SetupSwitchesHelp, ListsEverySwitch) {
  for (const char* name : {"/?", "/HELP", "/DIR=", "/SILENT", "/VERYSILENT", "/S", "/NORESTART", "/LOG=",
                           "/SUPPRESSMSGBOXES", "/NOCANCEL", "/CURRENTUSER", "/ALLUSERS", "1618"})
    EXPECT_NE(SetupSwitchesHelp().find(name), String::npos) << name;
}

}  // namespace
}  // namespace trevosa
