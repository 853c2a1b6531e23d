// The installation directory check on any text a user could type or /DIR could carry: it
// accepts a normal form or gives a reason, never both; a normal form is a full path that the
// check accepts again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "setup/install_dir_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const trevosa::String text(reinterpret_cast<const char*>(data), size);
  const trevosa::TStringList no_files;
  const trevosa::InstallDirCheck check = trevosa::CheckInstallDir(text, no_files, "C:\\WINDOWS");
  if (check.dir.empty() == check.refusal.empty()) std::abort();
  if (check.dir.empty()) return 0;
  if (check.dir.size() < 4 || check.dir[1] != ':' || check.dir[2] != '\\' || check.dir.back() == '\\') std::abort();
  const trevosa::InstallDirCheck again = trevosa::CheckInstallDir(check.dir, no_files, "C:\\WINDOWS");
  if (again.dir != check.dir) std::abort();
  return 0;
}
