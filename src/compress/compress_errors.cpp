/*
 * Builds the error messages that carry a run-time value, joining fixed text with the given method
 * id, path or name.
 */
#include "compress/compress_errors.h"

namespace trevosa {

std::string UnrecognizedMethodMessage(const std::string& id) {
  return "Unrecognized compression method: \"" + id + "\" in header";
}

std::string InsufficientSpaceMessage(const std::string& path) {
  return "Not enough disk space to expand " + path;
}

std::string UnsafeFileNameMessage(const std::string& name) {
  return "Unsafe file name in archive: " + name;
}

}  // namespace trevosa
