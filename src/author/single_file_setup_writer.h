// Writes a one-file setup.exe: the setup program's image with the distribution's files appended
// as one block (segment/appended_parts.h), which the program expands at start as it expands the
// same files lying beside it.
#pragma once

#include <filesystem>
#include <vector>

#include "author/distribution_project.h"

namespace trevosa::author {

struct FileToAppend {
  String name;  // as the program will see it beside itself: "disk.001", "install.cfg", ...
  std::filesystem::path host_path;
};

// out: the stub's image, without what a program may carry after it (an Authenticode signature,
// which would no longer hold, or a COFF symbol table, which Windows never loads), then the
// files. Throws EProjectError when the stub is no Windows program, or a file cannot be read or
// out written.
void WriteSingleFileSetup(const std::filesystem::path& stub, const std::vector<FileToAppend>& files,
                          const std::filesystem::path& out);

}  // namespace trevosa::author
