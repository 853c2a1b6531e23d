// Unpacking a segment set into a folder the way the setup program's bootstrap places files:
// each file goes to its archive's template directory followed by its stored name, with the
// drive letter dropped, below the output folder (c:\myapp\*.* and readme.txt give
// <out>\myapp\readme.txt). Nobody is asked anything: a missing or wrong segment ends the run.
// The folders are read and written as drives of a simulated machine (S: the set, O: the output,
// W: the work files), so segment files are found in any letter case and nothing is written
// outside the output and work folders.
#pragma once

#include <filesystem>
#include <vector>

#include "base/text.h"

namespace trevosa::tool {

struct UnpackJob {
  std::filesystem::path set_folder;   // holds base.001, base.002, ... in any letter case
  std::filesystem::path out_folder;   // must exist
  std::filesystem::path work_folder;  // for the temp archive and list files; must exist
  String base_name = "disk";
  int32_t key = 0;
};

struct UnpackedArchive {
  String template_text;
  int files = 0;
};

struct UnpackReport {
  bool ok = false;
  String error;  // why it failed, one line: "disk.002 is missing from /set"
  std::vector<UnpackedArchive> archives;
  int segments = 0;  // the highest segment number opened
};

UnpackReport UnpackSegmentSet(const UnpackJob& job);

}  // namespace trevosa::tool
