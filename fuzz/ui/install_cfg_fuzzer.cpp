// The configuration loader on any install.cfg: the setup window loads it on a simulated
// machine and lays out its backdrop without crashing, whatever the bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/sim/sim_machine.h"
#include "ui/backdrop_painter.h"
#include "ui/display_screen.h"
#include "ui/raster_canvas.h"

namespace {

trevosa::sim::SimMachine& Machine() {
  static std::unique_ptr<trevosa::sim::SimMachine> machine = [] {
    auto dir = std::filesystem::temp_directory_path() /
               ("trevosa-cfg-fuzz-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    trevosa::sim::SimMachine::Init(dir);
    return std::make_unique<trevosa::sim::SimMachine>(dir);
  }();
  return *machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  trevosa::Services& services = Machine().services();
  trevosa::ui::TDisplayScreen screen(services, trevosa::ui::StartInfo{{}, false, "C:\\"});
  screen.SetClientSize(320, 240);
  const trevosa::String work = "C:\\cfg\\";
  services.files.CreateDirectory("C:\\cfg");
  services.files.WriteWholeFile(work + "install.cfg", std::string_view(reinterpret_cast<const char*>(data), size));
  screen.RunState().WorkDir = work;
  screen.LoadSetupConfig(work);
  screen.Notebook1->SetPageIndex(trevosa::ui::kShortcutPage);
  trevosa::ui::RasterCanvas canvas(320, 240);
  trevosa::ui::PaintBackdrop(screen, canvas);
  return 0;
}
