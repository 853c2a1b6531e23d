/*
 * Decides whether an install would replace a newer registered version, and words the refusal.
 * DowngradeRefusal fetches the registered version text and leaves the ordering to
 * CompareVersionTexts; an unknown version on either side lets the install go on.
 */
#include "install/downgrade.h"

#include <algorithm>
#include <string>

#include "install/uninstall_registration.h"

namespace trevosa::install {

namespace {

bool AllDigits(const String& s) {
  // Nine digits at most, since 999999999 fits a 32-bit long and std::stol then cannot overflow.
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == String::npos;
}

}  // namespace

int CompareVersionTexts(const String& a, const String& b) {
  const std::vector<String> pa = SplitNonEmpty(Trim(a), ".");
  const std::vector<String> pb = SplitNonEmpty(Trim(b), ".");
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const String x = i < pa.size() ? pa[i] : "0";
    const String y = i < pb.size() ? pb[i] : "0";
    if (AllDigits(x) && AllDigits(y)) {
      const long vx = std::stol(x), vy = std::stol(y);
      // The first differing part decides. With "10" against "9b" the parts compare as text
      // instead, and "10" is the lower.
      if (vx != vy) return vx < vy ? -1 : 1;
    } else if (const int c = UpperCaseAZ(x).compare(UpperCaseAZ(y)); c != 0) {
      return c < 0 ? -1 : 1;
    }
  }
  return 0;
}

std::optional<String> DowngradeRefusal(RegistryStore& registry, const String& title,
                                       const std::optional<String>& new_version, RegRoot root) {
  if (!new_version || new_version->empty()) return std::nullopt;
  const auto installed = registry.QueryValue(root, String(kUninstallKey + 1) + title, "DisplayVersion");
  if (!installed || installed->type != REG_TYPE_SZ || installed->data.empty()) return std::nullopt;
  // Equal versions pass, so a reinstall is not refused.
  if (CompareVersionTexts(installed->data, *new_version) <= 0) return std::nullopt;
  return "A newer version of \"" + title + "\" (" + installed->data +
         ") is installed. Setup does not replace it with version " + *new_version + ".";
}

}  // namespace trevosa::install
