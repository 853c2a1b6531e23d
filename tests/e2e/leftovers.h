// What a removal leaves of an install on purpose, with the reason for each, and the check that
// nothing else differs from the machine before the install.
#pragma once

#include <vector>

#include "base/text.h"
#include "platform/sim/machine_snapshot.h"

namespace trevosa::test {

struct LeftOver {
  String entry;  // a snapshot entry name, or the start of one when it ends with "/" or "*"
  String reason;
};

// Left by every install and removal of the sample.
const std::vector<LeftOver>& SampleLeftOvers();

// The differences between before and after that no left-over explains ("+ NAME", "- NAME",
// "~ NAME").
std::vector<String> UnexplainedDifferences(const sim::MachineSnapshot& before, const sim::MachineSnapshot& after,
                                           const std::vector<LeftOver>& left_overs);

}  // namespace trevosa::test
