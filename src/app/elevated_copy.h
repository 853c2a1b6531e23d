// A run for all users (an install per machine, or its removal) needs administrator rights.
// Without them the program starts a copy of itself with them, which Windows asks the user to
// allow, waits for it and ends with its exit code. A run for the current user never asks.
#pragma once

#include <vector>

#include "app/program_start.h"

namespace trevosa::app {

// Whether this run hands over to a copy with administrator rights: it is for all users, it has
// no such rights, and it is not itself that copy (given /ELEVATED; when Windows gave the copy
// no rights either, it goes on without them rather than start yet another).
bool NeedsElevatedCopy(Services& services, const ProgramStart& start);

// The copy's command line: args as given, each written so that Windows splits the line back
// into the same words; /LOG with the full path program start gave it (the copy may start in the
// installed directory); then /ELEVATED.
String ElevatedCopyParameters(const ProgramStart& start, const std::vector<String>& args);

// The box's text when the copy could not be started (the user refused, or Windows could not).
String ElevationFailedText(const ProgramStart& start, const String& reason);

}  // namespace trevosa::app
