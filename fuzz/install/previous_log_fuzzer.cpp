// The uninstall log an earlier install left in the installation directory, whatever its bytes:
// reading what it says about that install never crashes and names only existing folders.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "install/previous_install.h"
#include "platform/sim/sim_machine.h"

namespace {

trevosa::sim::SimMachine& Machine() {
  static std::unique_ptr<trevosa::sim::SimMachine> machine = [] {
    auto dir = std::filesystem::temp_directory_path() /
               ("trevosa-log-fuzz-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    trevosa::sim::SimMachine::Init(dir);
    auto m = std::make_unique<trevosa::sim::SimMachine>(dir);
    m->services().files.CreateDirectory("C:\\Apps");
    return m;
  }();
  return *machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  trevosa::FileSystem& files = Machine().services().files;
  const trevosa::String log = "C:\\Apps\\uninstaller.cfg";
  files.WriteWholeFile(log, std::string_view(reinterpret_cast<const char*>(data), size));
  const trevosa::install::PreviousInstall previous = trevosa::install::ReadPreviousInstall(files, log, "Acme Tool");
  for (const trevosa::String& dir : previous.created_folders)
    if (!files.DirectoryExists(dir)) __builtin_trap();
  return 0;
}
