// One run of the setup window on a simulated machine, driven headless: the window with a
// HeadlessView, a ScriptDriver, and the runners the program start would attach.
#pragma once

#include <memory>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "ui/display_screen.h"
#include "ui/headless/headless_view.h"
#include "ui/headless/script_driver.h"

namespace trevosa::test {

// Stands in for the bootstrap expander: copies setup.exe and both configuration files from
// SourceDir into WorkDir, places the sample payload there and loads the configuration.
class PlacedPayloadExpander : public ui::ExpanderRunner {
 public:
  explicit PlacedPayloadExpander(sim::SimMachine& machine) : machine_(machine) {}
  void ShowModal(ui::TDisplayScreen& screen) override;

 private:
  sim::SimMachine& machine_;
};

class SetupWindow {
 public:
  // The window as program start creates it with current_dir as the current directory.
  SetupWindow(sim::SimMachine& machine, const String& current_dir, const ui::StartInfo& start);
  ~SetupWindow();

  // Maximised show at 1024 x 768, then the one-shot timer (install mode: expansion,
  // configuration, first page).
  void Start();

  ui::TDisplayScreen& screen() { return *screen_; }
  ui::headless::ScriptDriver& driver() { return *driver_; }
  TRunState& state() { return screen_->RunState(); }

 private:
  std::unique_ptr<ui::TDisplayScreen> screen_;
  std::unique_ptr<ui::headless::HeadlessView> view_;
  std::unique_ptr<ui::headless::ScriptDriver> driver_;
};

}  // namespace trevosa::test
