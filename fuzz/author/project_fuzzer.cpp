// Project files of trevosa build: any text either reads as a project or fails with
// EProjectError naming the key at fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "author/distribution_project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    trevosa::author::DistributionProject project = trevosa::author::ParseProject(text, "/nonexistent");
    if (project.payload.empty() || project.seg_size <= 8) __builtin_trap();
  } catch (const trevosa::author::EProjectError&) {
  }
  return 0;
}
