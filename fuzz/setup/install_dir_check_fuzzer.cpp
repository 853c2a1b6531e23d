// The installation directory check on any text a user could type or /DIR could carry: it
// accepts a normal form or gives a reason, never both; a normal form is a full path that the
// check accepts again unchanged. After a NUL byte, the input's lines are the distribution's
// file list (finstall.cfg), whose longest target the check measures against the path limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "setup/install_dir_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const trevosa::String input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const trevosa::String text = input.substr(0, nul);
  trevosa::TStringList files;
  if (nul != trevosa::String::npos) files.SetText(input.substr(nul + 1));
  const trevosa::InstallDirCheck check = trevosa::CheckInstallDir(text, files, "C:\\WINDOWS");
  if (check.dir.empty() == check.refusal.empty()) std::abort();
  if (check.dir.empty()) return 0;
  if (check.dir.size() < 4 || check.dir[1] != ':' || check.dir[2] != '\\' || check.dir.back() == '\\') std::abort();
  const trevosa::InstallDirCheck again = trevosa::CheckInstallDir(check.dir, files, "C:\\WINDOWS");
  if (again.dir != check.dir) std::abort();
  return 0;
}
