// One progress line on standard error, rewritten in place; shown only when standard error is a
// terminal, so pipes and logs stay quiet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace trevosa::tool {

class ProgressLine {
 public:
  ProgressLine() {
#ifdef _WIN32
    enabled_ = _isatty(_fileno(stderr)) != 0;
#else
    enabled_ = isatty(fileno(stderr)) != 0;
#endif
  }
  ~ProgressLine() { Clear(); }

  // "coding 3 of 7 archives, 45% of 12.3 MB"
  void Show(const std::string& text) {
    if (!enabled_) return;
    std::fprintf(stderr, "\r%-*s", static_cast<int>(width_), text.c_str());
    if (text.size() > width_) width_ = text.size();
    std::fflush(stderr);
  }
  void Clear() {
    if (!enabled_ || width_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stderr);
    width_ = 0;
  }

 private:
  bool enabled_ = false;
  size_t width_ = 0;
};

}  // namespace trevosa::tool
