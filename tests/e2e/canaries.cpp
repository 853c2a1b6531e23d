/*
 * Plants files with known bytes and later reports those that changed. Plant records in planted_
 * what it wrote, and Damaged compares the machine with that record, so it can report only paths
 * planted earlier.
 */
#include "e2e/canaries.h"

#include "base/exceptions.h"
#include "base/text.h"

namespace trevosa::test {

void CreateDirectories(FileSystem& files, const String& path) {
  const String dir = ExcludeTrailingBackslash(path);
  if (dir.size() <= 3 || files.DirectoryExists(dir)) return;
  CreateDirectories(files, ExtractFilePath(dir));
  files.CreateDirectory(dir);
}

void Canaries::Plant(FileSystem& files, const std::vector<String>& paths) {
  for (const String& path : paths) {
    // Bytes of every value, so that a text-mode or truncating copy would show.
    String bytes = "canary of the user: " + path + "\r\n";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    CreateDirectories(files, ExtractFilePath(path));
    files.WriteWholeFile(path, bytes);
    planted_[path] = bytes;
  }
}

std::vector<String> Canaries::Damaged(FileSystem& files) const {
  std::vector<String> damaged;
  for (const auto& [path, bytes] : planted_) {
    // A read that throws falls through to push_back, so an unreadable file counts as damaged.
    try {
      if (files.ReadWholeFile(path) == bytes) continue;
    } catch (const Exception&) {
    }
    damaged.push_back(path);
  }
  return damaged;
}

}  // namespace trevosa::test
