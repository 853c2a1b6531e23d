/*
 * Filters the differences between two machine snapshots down to those no listed left-over accounts
 * for, keeping their order and their leading mark.
 */
#include "e2e/leftovers.h"

namespace trevosa::test {

const std::vector<LeftOver>& SampleLeftOvers() {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<LeftOver> left{
      {"events", "the event log records what happened; it is not part of the machine's state"},
      {"file c/WINDOWS/Temp/Trevosa Setup Log *", "the run log of the install, the administrator's record"},
      {"file c/WINDOWS/Temp/Trevosa Uninstall Log *", "the run log of the removal"},
      {"key [HKEY_CURRENT_USER\\Software]",
       "on the old layout the user's key has no Software key until the install writes one; a key right "
       "below a root is never removed"},
  };
  return left;
}

std::vector<String> UnexplainedDifferences(const sim::MachineSnapshot& before, const sim::MachineSnapshot& after,
                                           const std::vector<LeftOver>& left_overs) {
  std::vector<String> unexplained;
  for (const String& difference : sim::Differences(before, after)) {
    // Drops the mark and its space: "+ events" is looked up as "events".
    const String name = difference.substr(2);
    bool explained = false;
    for (const LeftOver& left : left_overs) {
      // A closing "*" is cut off before comparing, while a closing "/" stays part of the prefix,
      // so "key a/" would cover "key a/b" but not "key ab". Other entries must equal the whole
      // name.
      const bool prefix = !left.entry.empty() && (left.entry.back() == '/' || left.entry.back() == '*');
      const String start = left.entry.ends_with('*') ? left.entry.substr(0, left.entry.size() - 1) : left.entry;
      if (prefix ? StartsWith(name, start) : name == left.entry) explained = true;
    }
    if (!explained) unexplained.push_back(difference);
  }
  return unexplained;
}

}  // namespace trevosa::test
