// Writes a planned distribution into a host folder: setup.exe, disk.001, disk.002, ...,
// install.cfg, finstall.cfg and license.txt. The same plan and files give the same bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "author/distribution_plan.h"

namespace trevosa::author {

struct BuildProgress {
  size_t archive = 0, archives = 0;  // the archive being coded, counting from 1
  uint64_t bytes_done = 0, bytes_total = 0;  // over the whole payload
};

struct BuildResult {
  std::vector<String> segment_paths;
  uint64_t payload_bytes = 0;
  size_t files = 0;
};

// scratch_dir receives the archives before they are cut into segments.
BuildResult BuildDistribution(FileSystem& host, const DistributionPlan& plan, const std::filesystem::path& out_dir,
                              const std::filesystem::path& stub, const std::filesystem::path& scratch_dir,
                              const std::function<void(const BuildProgress&)>& progress = nullptr);

}  // namespace trevosa::author
