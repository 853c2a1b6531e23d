/*
 * Titles are reduced to one normal form, and the lock's name is built from it, so that two
 * spellings of the same application title meet on the same lock. The claim test then runs several
 * setups' states against one machine.
 */
#include <gtest/gtest.h>

#include "setup/app_title.h"
#include "setup/setup_lock.h"
#include "support/temp_machine.h"

namespace trevosa {
namespace {

TEST(NormalTitle, CollapsesRunsOfBlanksAndTrimsTheEnds) {
  const std::pair<const char*, const char*> cases[] = {
      {"Orbit Notes", "Orbit Notes"},
      {"Orbit  Notes", "Orbit Notes"},
      {"Orbit Notes ", "Orbit Notes"},
      {"  Orbit \t Notes\t", "Orbit Notes"},
      {"Initializing Wizard For Trevosa  .....", "Initializing Wizard For Trevosa ....."},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [title, normal] : cases) EXPECT_EQ(NormalTitle(title), normal) << title;
  EXPECT_TRUE(SameTitle("orbit  NOTES ", "Orbit Notes"));
  EXPECT_FALSE(SameTitle("Orbit Notes", "OrbitNotes"));
}

TEST(SetupMutexName, OneNamePerApplication) {
  EXPECT_EQ(SetupMutexName("Orbit Notes"), "Global\\Trevosa Setup ORBIT NOTES");
  EXPECT_EQ(SetupMutexName(" orbit  notes"), SetupMutexName("Orbit Notes"));
  EXPECT_EQ(SetupMutexName("Orbit\\Notes"), "Global\\Trevosa Setup ORBIT/NOTES");
  // 259 characters and the closing NUL fill the 260 that Windows allows.
  EXPECT_EQ(SetupMutexName(String(400, 'x')).size(), 259u);
}

TEST(ClaimSetupOf, TheSecondClaimOfATitleIsRefusedWithABox) {
  test::TempMachine tm;
  TRunState first, second, other;
  EXPECT_TRUE(ClaimSetupOf(tm.services(), first, "Orbit Notes"));
  EXPECT_TRUE(ClaimSetupOf(tm.services(), other, "Orbit Lite"));
  EXPECT_FALSE(ClaimSetupOf(tm.services(), second, "Orbit  notes"));
  EXPECT_TRUE(second.AlreadyRunning);
  EXPECT_EQ(ExitCodeOf(second), kExitAlreadyRunning);
  // Dropping the lock frees the title, so the claim by third succeeds where second was refused.
  first.SetupLock.reset();
  TRunState third;
  EXPECT_TRUE(ClaimSetupOf(tm.services(), third, "Orbit Notes"));
  EXPECT_TRUE(ClaimSetupOf(tm.services(), third, " "));  // no title: nothing to claim
}

}  // namespace
}  // namespace trevosa
