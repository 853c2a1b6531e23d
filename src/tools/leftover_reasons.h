// Why a removal left something behind: what its run log says it kept, and what the install's
// uninstall log (uninstaller.cfg) tells of the install.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "tools/simulation.h"

namespace trevosa::tool {

struct LeftoverEvidence {
  std::map<String, String> kept;          // upper-case path -> reason, from the removal's run log
  std::vector<String> registry_records;   // [Registry] keys of the install's uninstall log
  std::set<String> installed_files;       // [Installed Files] of the same log, upper case
  bool have_install_log = false;          // the install's uninstall log could be read
};

// The "Kept <what> <path>: <reason>" lines of a run log (times already cut off), by upper-case
// path. Other lines are not about leftovers and are passed over.
std::map<String, String> KeptReasons(const std::vector<String>& log);

// Reads the records of an uninstall log's text into evidence.
void ReadInstallRecords(const String& uninstall_log_text, LeftoverEvidence& evidence);

// Gives every leftover its reason; one nothing explains gets kNoReasonKnown.
void ExplainLeftovers(std::vector<Leftover>& leftovers, const LeftoverEvidence& evidence);

inline constexpr const char* kNoReasonKnown = "no reason known";

}  // namespace trevosa::tool
