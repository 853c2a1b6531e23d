// One setup at a time per application: a named mutex made from its title, held from the moment
// the run knows the title (program start for a removal, the loaded configuration for an
// install) until the program ends. A second start for the same application, install or
// removal, stops at once.
#pragma once

#include "platform/services.h"
#include "setup/run_state.h"

namespace trevosa {

inline constexpr const char* kAlreadyRunningText = "Setup is already running.";

// "Global\Trevosa Setup <TITLE>": the normal title in capitals (titles are one when they differ
// in case only), machine-wide (an install writes to the whole machine); a backslash, which a
// mutex name may not hold after its namespace, becomes a slash.
String SetupMutexName(const String& title);

// Claims the mutex of title for the run (kept in state.SetupLock). When another setup of that
// title holds it: the box "Setup is already running." (unattended runs answer it unseen; the
// run log has it either way), the run marked (state.AlreadyRunning: exit code 1618) and
// false. An empty title claims nothing and gives true.
bool ClaimSetupOf(Services& services, TRunState& state, const String& title);

}  // namespace trevosa
