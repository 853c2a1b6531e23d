// What an earlier install of the same application recorded in the log the new install replaces.
#pragma once

#include <optional>
#include <vector>

#include "install/path_set.h"
#include "platform/file_system.h"
#include "transaction/journal.h"

namespace trevosa::install {

struct PreviousInstall {
  // Its [Created Folders] that still exist, in log order: carried into the new log so that an
  // uninstall still removes them.
  std::vector<String> created_folders;
  // Its [Created Keys], in log order.
  std::vector<String> created_keys;
  // Its [Installed Files]: files that are the application's own, not the user's.
  PathSet installed_files;
  std::vector<String> installed_file_list;  // the same, in log order
  // The journal it kept, when there is one that can be read: what it replaced and changed.
  std::optional<transaction::Journal> journal;
};

// Reads log_path when it is the log of an install titled title; otherwise gives nothing.
// Another application's log says nothing about this one. Throws when the log, or the journal
// beside it, is there but cannot be read; a damaged journal is left out.
PreviousInstall ReadPreviousInstall(FileSystem& files, const String& log_path, const String& title);

}  // namespace trevosa::install
