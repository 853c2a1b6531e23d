/*
 * Writes time-stamped lines to a log file whose trouble must not reach the caller: exceptions from
 * creating or writing the file are caught here. Open or OpenNew supplies both the file and the
 * clock, and a null file_ is the one sign that the log is off, which Write checks first.
 */
#include "setup/run_log.h"

#include <cstdio>

#include "base/exceptions.h"

namespace trevosa {

namespace {

String TimeOfDay(const LocalDateTime& t) {
  char text[16];
  // The remainders bound the width of the numbers, so odd clock values cannot outgrow the buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

// The time has no colons here, since Windows file names cannot hold them.
String FileStamp(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d%02d", t.year % 10000, t.month % 100, t.day % 100,
                t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

// A line holds no line break of its own: a value with one would start a line that seems to
// say something else.
String OneLine(const String& text) {
  String line = text;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

}  // namespace

String DateTimeText(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %s", t.year % 10000, t.month % 100, t.day % 100,
                TimeOfDay(t).c_str());
  return text;
}

bool RunLog::Open(FileSystem& files, Clock& clock, const String& path) {
  try {
    file_ = files.CreateFile(path, FileShare::DenyWrite);
  } catch (const Exception&) {
    file_.reset();
  }
  clock_ = &clock;
  path_ = file_ ? path : String();
  return IsOpen();
}

bool RunLog::OpenNew(FileSystem& files, Clock& clock, const String& dir, const String& prefix) {
  const String base = dir + prefix + " " + FileStamp(clock.Now());
  // The first try has no number; later ones run from " (2)" to " (99)".
  for (int n = 1; n <= 99 && !file_; ++n) {
    const String path = base + (n == 1 ? String() : " (" + std::to_string(n) + ")") + ".txt";
    try {
      file_ = files.CreateNewFile(path);
    } catch (const Exception&) {
      if (!files.FileExists(path)) break;  // not taken: the folder itself refuses
    }
    if (file_) path_ = path;
  }
  clock_ = &clock;
  return IsOpen();
}

void RunLog::Write(const String& text) {
  if (!file_) return;
  const String line = TimeOfDay(clock_->Now()) + " " + OneLine(text) + "\r\n";
  try {
    // A short write counts as a failure too and falls through to the reset, which silences later
    // calls; path_ stays.
    if (file_->Write(line.data(), line.size()) == line.size()) return;
  } catch (const Exception&) {
  }
  file_.reset();
}

}  // namespace trevosa
