#include <gtest/gtest.h>

#include "install_fixture.h"
#include "platform/sim/sim_machine.h"

namespace trevosa::install::test {
namespace {

// Installs, then presses "&Finished" with the given radio button clicked first (or none).
// The work directory's removal is logged as an event, so its place among the programs
// started shows.
std::vector<String> Finish(InstallFixture& f, const char* choice) {
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  EXPECT_EQ(f.Page(), ui::kFinishedPage);
  f.installer().RemoveTree = [&f](Services& services, const String& dir) {
    f.machine().machine().LogEvent("remove-tree " + dir);
    uninstall::RemoveTree(services, dir);
  };
  if (choice) f.driver().Click(choice);
  const size_t before = f.machine().machine().Events().size();
  f.view().captions.clear();
  f.driver().Click("Finished1");
  std::vector<String> events = f.machine().machine().Events();
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
  return events;
}

const String kWork = "C:\\WINDOWS\\Temp\\trevosa_090507\\";

TEST(Finish, WithoutLaunchEntries) {
  InstallFixture f;
  f.Config("Display Desktop Options=0");
  const auto events = Finish(f, nullptr);
  EXPECT_EQ(events, std::vector<String>{"remove-tree " + kWork});
  EXPECT_EQ(f.view().captions,
            (std::vector<String>{"RxLabel2: Removing Up Tempoary Files", "RxLabel2: Install Completed"}));
  EXPECT_FALSE(f.files().DirectoryExists(kWork));
  EXPECT_TRUE(f.screen().Closed());
}

// Each program runs after the one before has ended, from WorkDir, which goes only afterwards.
TEST(Finish, LaunchEntriesRunInOrderBeforeWorkDirGoes) {
  InstallFixture f;
  f.Config("Display Desktop Options=0",
           "[Launch Applications]\r\nC:\\Tools\\first.exe=\r\nC:\\Tools\\second helper.exe=\r\n");
  f.Payload("Tools\\first.exe", "1");
  f.Payload("Tools\\second helper.exe", "2");
  const auto events = Finish(f, nullptr);
  // The configuration puts WorkDir in front of "\Tools\...": the doubled backslash is harmless.
  EXPECT_EQ(events, (std::vector<String>{"run " + kWork + "\\Tools\\first.exe show=5 exit=0",
                                         "run \"" + kWork + "\\Tools\\second helper.exe\" show=5 exit=0",
                                         "remove-tree " + kWork}));
  EXPECT_EQ(f.view().captions, (std::vector<String>{"RxLabel2: Launching External Applications",
                                                    "RxLabel2: Removing Up Tempoary Files",
                                                    "RxLabel2: Install Completed"}));
}

TEST(Finish, LaunchRestartOrReturn) {
  struct Case {
    const char* choice;
    std::vector<String> events;
  };
  const Case cases[] = {
      {nullptr, {"remove-tree " + kWork, "launch tool.exe parameters= directory=C:\\Apps\\Tool\\ show=5"}},
      {"reboot", {"remove-tree " + kWork, "exit-windows flags=2"}},
      {"ReturnToWIndows", {"remove-tree " + kWork}},
  };
  for (const Case& c : cases) {
    InstallFixture f;
    f.Config("Display Desktop Options=0\r\nLaunch Application=<InstallDir>\\tool.exe\r\nReBoot Option=1");
    EXPECT_EQ(Finish(f, c.choice), c.events) << (c.choice ? c.choice : "preselected");
    EXPECT_TRUE(f.screen().Closed());
  }
}

// A double click on "&Finished": the second click comes while the first finishes, and the
// application starts once.
TEST(Finish, ADoubleClickFinishesOnce) {
  InstallFixture f;
  f.Config("Display Desktop Options=0\r\nLaunch Application=<InstallDir>\\tool.exe");
  f.Start();
  f.InstallTo("C:\\Apps\\Tool");
  ASSERT_EQ(f.Page(), ui::kFinishedPage);
  const size_t before = f.machine().machine().Events().size();
  f.view().queued_click = f.screen().Finished1;
  f.driver().Click("Finished1");
  EXPECT_EQ(f.view().queued_click, nullptr);  // it came through
  std::vector<String> events = f.machine().machine().Events();
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(events, std::vector<String>{"launch tool.exe parameters= directory=C:\\Apps\\Tool\\ show=5"});
  EXPECT_TRUE(f.screen().Closed());
}

}  // namespace
}  // namespace trevosa::install::test
