#include "e2e/sample_distribution.h"

#include <fstream>

#include "support/temp_machine.h"

namespace trevosa::test {

namespace fs = std::filesystem;

fs::path SampleDistributionDir() { return SourcePath("samples/distribution"); }

void PlaceDistribution(sim::SimMachine& machine, const String& source_dir) {
  const fs::path to = machine.HostPath(source_dir);
  fs::create_directories(to);
  for (const char* name : {"install.cfg", "finstall.cfg"})
    fs::copy_file(SampleDistributionDir() / name, to / name, fs::copy_options::overwrite_existing);
  std::ofstream(to / "setup.exe", std::ios::binary) << kSetupExeBytes;
}

void PlacePayload(sim::SimMachine& machine, const String& work_dir) {
  const fs::path to = machine.HostPath(work_dir);
  fs::create_directories(to);
  fs::copy(SampleDistributionDir() / "payload", to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace trevosa::test
