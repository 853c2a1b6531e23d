// The uninstall log an earlier install left in the installation directory, whatever its bytes:
// reading what it says about that install never crashes and names only existing folders.
#include <cstddef>
#include <cstdint>

#include "install/previous_install.h"
#include "support/temp_machine.h"

namespace {

// One machine for the process; its folder goes when the process ends.
trevosa::sim::SimMachine& Machine() {
  static trevosa::test::TempMachine machine;
  static const bool apps = machine.files().CreateDirectory("C:\\Apps");
  (void)apps;
  return machine.machine();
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
