#include "setup/work_dir.h"

namespace trevosa {

namespace {

// More runs than this started in one second is no longer a coincidence.
constexpr int kMaxNames = 1000;

}  // namespace

String CreateWorkDir(FileSystem& files, const String& proposed) {
  const String base = ExcludeTrailingBackslash(proposed);
  for (int n = 1; n <= kMaxNames; ++n) {
    const String candidate = n == 1 ? base : base + "_" + std::to_string(n);
    if (files.CreateDirectory(candidate)) return candidate + "\\";
    if (files.LastError() != OsError::AlreadyExists)
      throw EInOutError("Cannot create the folder " + candidate, files.LastError());
  }
  throw EInOutError("Cannot create the folder " + base + ": every name is taken", OsError::AlreadyExists);
}

}  // namespace trevosa
