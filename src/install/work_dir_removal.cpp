/*
 * Empties a directory depth first and then removes it, going on past whatever fails.
 */
#include "install/work_dir_removal.h"

namespace trevosa::install {

void RemoveWorkDirTree(Services& services, const String& dir) {
  FileSystem& files = services.files;
  const String base = IncludeTrailingBackslash(dir);
  // A drive root or less is never a work directory.
  if (base.size() <= 4) return;
  // The listing is complete before the first deletion, so deleting entries does not disturb the
  // loop.
  for (const FindData& entry : files.FindFiles(base + "*.*")) {
    if (entry.name == "." || entry.name == "..") continue;
    const String path = base + entry.name;
    if (entry.attributes & faDirectory) {
      RemoveWorkDirTree(services, path);
      continue;
    }
    // Windows refuses to delete a read-only file, so that bit is cleared first.
    if (entry.attributes & faReadOnly) files.SetAttributes(path, entry.attributes & ~uint32_t{faReadOnly});
    files.DeleteFile(path);
  }
  files.RemoveDirectory(ExcludeTrailingBackslash(base));
}

}  // namespace trevosa::install
