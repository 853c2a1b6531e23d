// Before an install's window is shown: its segment set must be beside the program. Started
// without one, the program has nothing to install and asks for no disk; it says once what is
// missing and ends (1603).
#pragma once

#include <vector>

#include "platform/services.h"
#include "setup/run_state.h"

namespace trevosa::app {

inline constexpr const char* kFirstSegmentName = "disk.001";

// "No uninstall information was found for "Title"."
String NoUninstallInformationText(const String& title);
// "The setup files were not found: C:\DIST\disk.001 is missing."
String SetupFilesMissingText(const String& first_segment);

// Whether state.SourceDir holds the first segment. Without it: one box, the first text when
// the command line named an application (a title: its removal was asked for, and it is not
// registered or its installed directory holds no uninstall log), the second otherwise (no
// arguments, or a source directory); the run marked failed; false.
bool SegmentSetBesideProgram(Services& services, TRunState& state, const std::vector<String>& args);

}  // namespace trevosa::app
