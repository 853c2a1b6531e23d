#include <gtest/gtest.h>

#include "platform/sim/machine_settings.h"
#include "setup/run_log.h"
#include "support/temp_machine.h"

namespace trevosa {
namespace {

// Runs started in the same second get logs of their own; a file someone put there under the
// name is never opened, let alone replaced.
TEST(RunLog, ANewLogNeverOpensAFileThatIsThere) {
  test::TempMachine m;
  m.machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
  const String dir = "C:\\WINDOWS\\Temp\\";
  m.files().WriteWholeFile(dir + "Trevosa Setup Log 2026-12-15 090507.txt", "planted");
  RunLog first, second;
  ASSERT_TRUE(first.OpenNew(m.files(), m.services().clock, dir, "Trevosa Setup Log"));
  ASSERT_TRUE(second.OpenNew(m.files(), m.services().clock, dir, "Trevosa Setup Log"));
  EXPECT_EQ(first.Path(), dir + "Trevosa Setup Log 2026-12-15 090507 (2).txt");
  EXPECT_EQ(second.Path(), dir + "Trevosa Setup Log 2026-12-15 090507 (3).txt");
  first.Write("one\r\ntwo");  // a value with a line break stays one line
  first.Close();
  EXPECT_EQ(m.files().ReadWholeFile(first.Path()), "09:05:07 one  two\r\n");
  EXPECT_EQ(m.files().ReadWholeFile(dir + "Trevosa Setup Log 2026-12-15 090507.txt"), "planted");
}

// A log that cannot be created or written is silent; the run goes on.
TEST(RunLog, AFolderThatRefusesGivesNoLogAndWritesAreDropped) {
  test::TempMachine m;
  RunLog log;
  EXPECT_FALSE(log.Open(m.files(), m.services().clock, "C:\\No Such Folder\\run.log"));
  EXPECT_FALSE(log.OpenNew(m.files(), m.services().clock, "C:\\No Such Folder\\", "Trevosa Setup Log"));
  log.Write("dropped");
  EXPECT_FALSE(log.IsOpen());
}

}  // namespace
}  // namespace trevosa
