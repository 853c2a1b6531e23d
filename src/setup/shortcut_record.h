// A [Desktop] record of install.cfg names a shortcut: its name (field 1) becomes a file name,
// name + ".lnk", and its folder (field 7) folders below the Start menu's Programs folder. Read
// as paths, some texts would put the shortcut somewhere else: "Orbit: Notes" makes the stream
// " Notes.lnk" of a file "Orbit" (no shortcut at all, and an empty file the removal leaves),
// "..\x" or a folder "..\.." climbs out of the shell folder, "CON" is a device.
#pragma once

#include <optional>

#include "base/text.h"

namespace trevosa {

// Why the record's shortcut cannot be made as its name and folder say ("its name holds ":", ...");
// nothing when it can.
std::optional<String> ShortcutRecordProblem(const String& record);

}  // namespace trevosa
