// The configuration loader on any install.cfg: the setup window loads it on a simulated
// machine and lays out its backdrop without crashing, whatever the bytes.
#include <cstddef>
#include <cstdint>

#include "support/temp_machine.h"
#include "ui/backdrop_painter.h"
#include "ui/display_screen.h"
#include "ui/raster_canvas.h"

namespace {

// One machine for the process; its folder goes when the process ends.
trevosa::sim::SimMachine& Machine() {
  static trevosa::test::TempMachine machine;
  return machine.machine();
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
