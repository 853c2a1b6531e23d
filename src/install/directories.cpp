/*
 * Climbs by recursion to the nearest existing ancestor, then creates the missing levels on the way
 * back down.
 */
#include "install/directories.h"

namespace trevosa::install {

bool CreateDirectoryWithParents(FileSystem& files, const String& dir, const DirectoryCreated& created) {
  if (dir.empty()) throw EInOutError("Unable to create directory");
  const String path = ExcludeTrailingBackslash(dir);
  if (path.size() < 3 || files.DirectoryExists(path)) return true;
  const String parent = ExtractFilePath(path);
  if (parent == path) return true;  // a name that is its own parent ("C:")
  if (!CreateDirectoryWithParents(files, parent, created)) return false;
  if (!files.CreateDirectory(path)) return false;
  // The parent's call has finished by now, so for "C:\a\b" the callback hears "C:\a" first.
  if (created) created(path);
  return true;
}

}  // namespace trevosa::install
