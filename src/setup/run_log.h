// The run log: a plain-text account of one run of the setup program for administrators
// (/LOG="file", or a file of its own in the temp folder). Each line is "HH:MM:SS text".
// The log never breaks a run: a line that cannot be written is dropped, and once a write has
// failed the log stays silent.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace trevosa {

class RunLog {
 public:
  RunLog() = default;
  RunLog(RunLog&&) noexcept = default;
  RunLog& operator=(RunLog&&) noexcept = default;

  // Opens path, replacing a file there. False when it cannot be created.
  bool Open(FileSystem& files, Clock& clock, const String& path);
  // Creates a new file in dir (with trailing backslash) named after the run's start,
  // "<prefix> YYYY-MM-DD HHMMSS.txt", or "... (2).txt" and so on when that name is taken.
  // Never opens an existing file.
  bool OpenNew(FileSystem& files, Clock& clock, const String& dir, const String& prefix);

  bool IsOpen() const { return file_ != nullptr; }
  const String& Path() const { return path_; }

  void Write(const String& text);
  void Close() { file_.reset(); }

 private:
  std::unique_ptr<File> file_;
  Clock* clock_ = nullptr;
  String path_;
};

// "2026-12-15 08:52:23"
String DateTimeText(const LocalDateTime& t);

}  // namespace trevosa
