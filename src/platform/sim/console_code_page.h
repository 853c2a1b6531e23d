// The code page the simulated machine's command interpreter reads batch files in: the OEM code
// page of a US English Windows (437), beside its ANSI code page (Windows-1252). cmd reads a
// batch file's bytes in the console's code page, which is the OEM one, not the ANSI one the
// program's strings are in.
#pragma once

#include <optional>

#include "base/text.h"

namespace trevosa::sim {

// ANSI text as the console's code page spells it; nothing when that lacks one of its characters.
std::optional<String> AnsiToConsoleText(const String& ansi);
// Text in the console's code page as ANSI text; a character the ANSI code page lacks becomes '?'.
String ConsoleTextToAnsi(const String& console);

}  // namespace trevosa::sim
