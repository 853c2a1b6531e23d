// Unpacking a segment set into a folder the way the setup program's bootstrap places files:
// each file goes to its archive's template directory followed by its stored name, with the
// drive letter dropped, below the output folder (c:\myapp\*.* and readme.txt give
// <out>\myapp\readme.txt). Nobody is asked anything: a missing or wrong segment ends the run.
#pragma once

#include <vector>

#include "platform/file_system.h"

namespace trevosa::author {

struct UnpackJob {
  String set_folder;   // holds base.001, base.002, ...
  String out_folder;   // must exist
  String work_folder;  // for the temp archive and list files; must exist
  String base_name = "disk";
  int32_t key = 0;
};

struct UnpackedArchive {
  String template_text;
  int files = 0;
};

struct UnpackReport {
  bool ok = false;
  std::vector<String> errors;  // the texts of the boxes that would have been shown, then the error
  std::vector<UnpackedArchive> archives;
  int segments = 0;            // the highest segment number opened
};

// The folders are paths of host; nothing is written outside out_folder and work_folder.
UnpackReport UnpackSegmentSet(FileSystem& host, const UnpackJob& job);

}  // namespace trevosa::author
