// The report of trevosa simulate as text for a reader, or as one JSON document. Both hold the
// same facts in the same order; nothing in them depends on the host or the time of the run.
#pragma once

#include <string>

#include "tools/simulation.h"

namespace trevosa::tool {

std::string SimulationText(const SimulationReport& report);
std::string SimulationJson(const SimulationReport& report);

}  // namespace trevosa::tool
