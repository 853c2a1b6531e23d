#include "base/exceptions.h"

namespace trevosa {

std::string FormatMessage(const std::string& format, const std::string& arg) {
  std::string r = format;
  size_t p = r.find("%s");
  if (p != std::string::npos) r.replace(p, 2, arg);
  return r;
}

}  // namespace trevosa
