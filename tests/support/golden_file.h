// Golden files under tests/data/: compared exactly; TREVOSA_UPDATE_GOLDEN=1 rewrites them from
// the current output instead.
#pragma once

#include <string>

namespace trevosa::test {

// Compares actual with the file tests/data/<relative>. On a difference the failure names the
// first differing lines, and the whole output is written beside the build as <name>.actual.
void ExpectMatchesGolden(const std::string& actual, const std::string& relative);

}  // namespace trevosa::test
