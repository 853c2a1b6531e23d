/*
 * Claims a named mutex for an application's title and, when the claim fails, tells the user and
 * marks the run as already running.
 */
#include "setup/setup_lock.h"

#include <algorithm>

#include "setup/app_title.h"

namespace trevosa {

namespace {

// Object names are limited to MAX_PATH characters.
constexpr size_t kMaxMutexName = 259;

}  // namespace

String SetupMutexName(const String& title) {
  String name = "Global\\Trevosa Setup " + UpperCaseAZ(NormalTitle(title));
  // Starts behind "Global\", seven characters, whose backslash must stay.
  std::replace(name.begin() + 7, name.end(), '\\', '/');
  // Titles that agree up to the cut share one mutex.
  if (name.size() > kMaxMutexName) name.resize(kMaxMutexName);
  return name;
}

bool ClaimSetupOf(Services& services, TRunState& state, const String& title) {
  if (NormalTitle(title).empty()) return true;
  state.SetupLock = services.mutexes.Claim(SetupMutexName(title));
  if (state.SetupLock) return true;
  state.AlreadyRunning = true;
  services.dialogs.MessageBox(kAlreadyRunningText, "Trevosa", MsgButtons::OK);
  return false;
}

}  // namespace trevosa
