/*
 * Puts one setup window on a simulated machine and drives it without a display. The constructor
 * makes the screen first, because the view and the driver are built on it; Start then shows it and
 * fires the due timers. PlacedPayloadExpander fills WorkDir from SourceDir and the sample payload.
 */
#include "e2e/setup_window_fixture.h"

#include "e2e/sample_distribution.h"
#include "platform/sim/scripted_dialogs.h"
#include "base/text.h"

namespace trevosa::test {

void PlacedPayloadExpander::ShowModal(ui::TDisplayScreen& screen) {
  TRunState& state = screen.RunState();
  FileSystem& files = screen.services().files;
  files.CreateDirectory(ExcludeTrailingBackslash(state.WorkDir));
  // The names are appended as they stand, so both directories must end in a backslash.
  for (const char* name : {"setup.exe", "install.cfg", "finstall.cfg"})
    files.WriteWholeFile(state.WorkDir + name, files.ReadWholeFile(state.SourceDir + name));
  PlacePayload(machine_, state.WorkDir);
  screen.LoadSetupConfig(state.WorkDir);
}

SetupWindow::SetupWindow(sim::SimMachine& machine, const String& current_dir, const ui::StartInfo& start) {
  machine.services().files.SetCurrentDirectory(current_dir);
  screen_ = std::make_unique<ui::TDisplayScreen>(machine.services(), start);
  view_ = std::make_unique<ui::headless::HeadlessView>(*screen_);
  driver_ = std::make_unique<ui::headless::ScriptDriver>(*screen_, &machine.dialogs());
}

SetupWindow::~SetupWindow() = default;

void SetupWindow::Start() {
  screen_->SetClientSize(1024, 768);
  screen_->FormShow();
  driver_->FireDueTimers();
}

}  // namespace trevosa::test
