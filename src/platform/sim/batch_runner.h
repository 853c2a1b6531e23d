// What the simulated machine does with a batch file the program leaves to run after it ends
// (the uninstaller's self-delete batch). Only the few commands such batches use are carried
// out; every other line is logged as unknown and skipped:
//   Rem ...                  comment          :label / goto label     jumps (labels: any case)
//   C:                       change drive     cd\  cd NAME  cd..      change directory
//   del NAME                 delete a file    rd NAME                 remove an empty directory
//   if [not] exist NAME CMD  run CMD when NAME exists (does not)
//   if A lss B CMD           run CMD when the number A is less than B
//   set NAME=TEXT, set /a NAME+=N   variables, expanded as %NAME%; %% is one %, %~f0 the batch
//   ping ... >nul            a pause (the wait loop's delay); nothing to do here
//   exit                     end
// Names may be quoted. Wildcards are never expanded: del and rd refuse them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/file_system.h"

namespace trevosa::sim {

class BatchRunner {
 public:
  using EventLog = std::function<void(const String&)>;
  // Lines a batch may run before it is stopped: a wait loop is bounded by its own counter, this
  // catches loops that are not.
  static constexpr int kStepLimit = 10000;
  // The longest command line, after expansion, that Windows' command processor runs; a longer
  // one it refuses ("The command line is too long.") and goes on with the next.
  static constexpr size_t kMaxLineLength = 8191;

  BatchRunner(FileSystem& files, EventLog log) : files_(files), log_(std::move(log)) {}
  // Runs the batch at path (a Windows path), starting in its own directory.
  void Run(const String& path);

 private:
  // Runs one line; false ends the batch.
  bool Execute(const String& line);
  bool ExecuteCommand(const String& command, const std::vector<String>& args, const String& line);
  std::optional<String> Expand(const String& line) const;
  // Makes dir the batch's current directory, and the machine's: the program has ended.
  void Enter(const String& dir);
  String Resolve(const String& name) const;
  bool Jump(const String& label);
  void Log(const String& what) { log_("batch " + what); }

  FileSystem& files_;
  EventLog log_;
  String batch_path_;
  std::vector<String> lines_;
  size_t next_ = 0;
  String current_dir_;                 // "C:\Dir", or "C:\" at a root
  std::map<char, String> drive_dirs_;  // the current directory kept per drive
  std::map<String, String> variables_;  // by upper-case name
};

}  // namespace trevosa::sim
