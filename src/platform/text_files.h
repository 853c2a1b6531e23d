// String lists kept in text files: one entry a line, CR LF line ends.
#pragma once

#include "base/string_list.h"
#include "platform/file_system.h"

namespace trevosa {

// Replaces list by the lines of the file; a lone CR or LF also ends a line.
void LoadStringList(FileSystem& files, const String& path, TStringList& list);
void SaveStringList(FileSystem& files, const String& path, const TStringList& list);

}  // namespace trevosa
