#include <gtest/gtest.h>

#include "setup/setup_switches.h"

namespace trevosa {
namespace {

struct Case {
  std::vector<String> args;
  std::vector<String> rest;
  bool help, silent, very_silent, no_restart;
  std::optional<String> dir;
  std::optional<String> log = std::nullopt;
};

// Either letter case, "/" or "-"; quotes around the values of /DIR and /LOG go, the last one
// given counts; unknown switches and other
// words stay for the title.
TEST(TakeSetupSwitches, TakesOurSwitchesOutAndLeavesTheRest) {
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
    EXPECT_EQ(s.dir, c.dir);
    EXPECT_EQ(s.log, c.log);
  }
}

}  // namespace
}  // namespace trevosa
