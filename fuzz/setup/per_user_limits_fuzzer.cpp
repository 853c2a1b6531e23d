// The scope a distribution's install.cfg offers, and the lines and records a per-user install
// refuses: the first line of the input is an "Install Scope" value, each further line both a
// finstall.cfg line and an [INI\Registry] record. Any text reads without a fault; a value that
// reads as an offer reads back the same from its own name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "setup/install_scope.h"
#include "setup/per_user_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trevosa;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t end = text.find('\n');
  const String value(text.substr(0, end));
  if (const auto offer = ParseScopeOffer(value); offer && ParseScopeOffer(ScopeOfferText(*offer)) != offer)
    __builtin_trap();
  const std::string_view rest = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  TStringList lines;
  for (const String& line : SplitNonEmpty(rest, "\n")) {
    if (const auto problem = PerUserFileLineProblem(line, "C:\\WINDOWS"); problem && problem->empty()) __builtin_trap();
    if (const auto problem = PerUserIniRegProblem(line, "C:\\WINDOWS"); problem && problem->empty()) __builtin_trap();
    lines.Add(line);
  }
  PerUserProblem(lines, lines, "C:\\WINDOWS");
  return 0;
}
