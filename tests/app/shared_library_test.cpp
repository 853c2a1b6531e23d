// Two applications that install the same library into the system folder share it: its use is
// counted once for each (SharedDLLs), the first removal leaves it to the other, the last one
// takes it away, or puts back the file another program had there before either install.
#include <gtest/gtest.h>

#include "app/distribution.h"
#include "install/shared_files.h"
#include "platform/sim/command_line.h"
#include "setup/run_state.h"
#include "support/temp_machine.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::app {
namespace {

const char kLibrary[] = "C:\\WINDOWS\\System\\acmert.dll";
const char kLibraryBytes[] = "the Acme runtime both applications ship";
const char kOriginalBytes[] = "an older runtime another program put there";

test::Distribution Application(const String& title, const String& dir) {
  test::Distribution d = test::Distribution::Sample();
  d.dir = dir;
  d.install_cfg = "[Setup Screen]\r\nText Line 1=" + title + "\r\n";
  d.finstall_cfg += "System,c:\\app\\acmert.dll\r\n";
  d.archives[0].files.push_back({"acmert.dll", kLibraryBytes});
  return d;
}

struct SharedCase {
  const char* name;
  bool original;            // another program's file is there, without a count, before both
  bool first_removed_first;  // the applications go in the order they came, or the other way
};

class SharedLibrary : public ::testing::TestWithParam<SharedCase> {
 protected:
  void Install(const String& title, const String& dir) {
    test::WriteDistribution(files(), Application(title, dir));
    const auto run = test::RunHeadless(machine(), dir, "", {"/VERYSILENT", "/DIR=C:\\" + title});
    ASSERT_EQ(run.exit_code, kExitSuccess) << run.output;
  }
  void Remove(const String& title) {
    const auto command = machine().services().registry.QueryValue(
        RegRoot::LocalMachine, String(uninstall::kUninstallKey) + title, "QuietUninstallString");
    ASSERT_TRUE(command) << title;
    std::vector<String> args = sim::SplitCommandLine(command->data).args;
    args.pop_back();  // /VERYSILENT: the user's removal, who answers "Delete Anyway?" with Yes
    const auto run = test::RunHeadless(machine(), "C:\\WINDOWS", "click Remove\nanswer yes\n", args);
    ASSERT_EQ(run.exit_code, kExitSuccess) << run.output;
    machine().RunPendingAfterExit();
  }
  std::optional<uint32_t> Count() { return install::SharedUseCount(machine().services().registry, kLibrary); }

  sim::SimMachine& machine() { return tm_.machine(); }
  FileSystem& files() { return tm_.files(); }
  trevosa::test::TempMachine tm_;
};

TEST_P(SharedLibrary, TheLastRemovalTakesItAwayOrPutsBackWhatWasThere) {
  const SharedCase& c = GetParam();
  if (c.original) files().WriteWholeFile(kLibrary, kOriginalBytes);
  Install("Acme App", "C:\\DIST1");
  Install("Acme Tools", "C:\\DIST2");
  EXPECT_EQ(files().ReadWholeFile(kLibrary), kLibraryBytes);
  // One use each, and one for the program that had the file there.
  EXPECT_EQ(Count(), c.original ? 3u : 2u);

  Remove(c.first_removed_first ? "Acme App" : "Acme Tools");
  EXPECT_EQ(files().ReadWholeFile(kLibrary), kLibraryBytes) << "the other application still uses it";
  EXPECT_EQ(Count(), c.original ? 2u : 1u);

  Remove(c.first_removed_first ? "Acme Tools" : "Acme App");
  if (!c.original) {
    EXPECT_FALSE(Count().has_value());
    EXPECT_FALSE(files().FileExists(kLibrary));
  } else if (!c.first_removed_first) {
    // The application that replaced the original goes last and puts it back, uncounted as before.
    EXPECT_FALSE(Count().has_value());
    EXPECT_EQ(files().ReadWholeFile(kLibrary), kOriginalBytes);
  } else {
    // That application went first, while the other still used its runtime: the newer runtime
    // stays for the program that had the older one, counted once for it.
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(files().ReadWholeFile(kLibrary), kLibraryBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SharedLibrary,
                         ::testing::Values(SharedCase{"created_first_goes_first", false, true},
                                           SharedCase{"created_last_goes_first", false, false},
                                           SharedCase{"replaced_first_goes_first", true, true},
                                           SharedCase{"replaced_last_goes_first", true, false}),
                         [](const auto& info) { return String(info.param.name); });

}  // namespace
}  // namespace trevosa::app
