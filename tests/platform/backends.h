// The machines the platform contract runs against: the simulated machine everywhere, and
// the real Win32 services when the tests run on Windows (or Wine).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace trevosa::test {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Services& services() = 0;
  // An empty scratch folder (Windows path, trailing backslash) removed afterwards.
  virtual const String& scratch() const = 0;
  // A scratch registry key path below HKEY_CURRENT_USER, removed afterwards.
  virtual const String& scratch_key() const = 0;
  // Whether opening a read-only file for writing is refused. Wine leaves that to the host's
  // file permissions, which root (as in CI) passes; Windows and the simulated machine refuse.
  virtual bool RefusesWritesToReadOnlyFiles() const { return true; }
  // Whether CreateDirectory refuses a folder longer than MAX_PATH less room for an 8.3 name
  // (247 characters), as Windows' ANSI call does. Wine makes such folders.
  virtual bool LimitsFolderPaths() const { return true; }
  FileSystem& files() { return services().files; }
};

struct BackendKind {
  std::string name;
  std::unique_ptr<Backend> (*make)();
};

std::vector<BackendKind> AllBackends();

}  // namespace trevosa::test
