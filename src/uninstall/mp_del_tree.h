// TMPDelTree: removes a directory with everything below it (files of any attribute,
// subdirectories to any depth, then the directory itself). Problems are reported only through
// an optional message box and an optional per-file event.
#pragma once

#include <functional>

#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/services.h"

namespace trevosa::uninstall {

class TMPDelTree;
// Called before each file is deleted; setting cancel ends the removal.
using TMPDelTreeEvent =
    std::function<void(TMPDelTree& sender, const String& file_name, const FindData& entry, bool& cancel)>;

class TMPDelTree {
 public:
  static constexpr const char* kNoPath = "<..>";

  TMPDelTree(FileSystem& files, Dialogs& dialogs) : files_(files), dialogs_(dialogs) {}

  // Properties, as users read them.
  const String& Path() const { return path_; }
  void SetPath(const String& path) { path_ = path; }
  bool Verbose() const { return verbose_; }
  void SetVerbose(bool verbose) { verbose_ = verbose; }
  TMPDelTreeEvent OnProcessFile;

  // Removes the tree named by Path. True when it is gone or Path names no existing directory;
  // false when something stayed or the event cancelled. Moves the current directory one level
  // up first, so that it is never inside the tree.
  bool DeleteTree();
  // The recursive step: directory without a trailing backslash.
  bool DeleteDirTree(const String& directory);
  // Shows format with %s replaced by argument when Verbose, for the first problem of a call only.
  void Report(const String& format, const String& argument);

 private:
  FileSystem& files_;
  Dialogs& dialogs_;
  String path_ = kNoPath;
  bool verbose_ = false;
  bool message_shown_ = false;
};

// Removes dir with everything below it, quietly: the work directory's removal, by the finish
// action and by the window's clean-up alike.
void RemoveTree(Services& services, const String& dir);

}  // namespace trevosa::uninstall
