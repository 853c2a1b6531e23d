// A setup window on a fresh simulated machine, shown headless at 1024 x 768, with a stand-in
// expander that writes the payload files into WorkDir and loads the configuration.
#pragma once

#include <map>
#include <memory>

#include "platform/sim/scripted_dialogs.h"
#include "support/temp_machine.h"
#include "ui/display_screen.h"
#include "ui/headless/control_dump.h"
#include "ui/headless/headless_view.h"
#include "ui/headless/script_driver.h"

namespace trevosa::ui::test {

struct FakeExpander : ExpanderRunner {
  std::map<String, String> payload;  // file name in WorkDir -> bytes
  bool fail = false;
  int shown = 0;
  void ShowModal(TDisplayScreen& screen) override {
    ++shown;
    FileSystem& files = screen.services().files;
    const String work = screen.RunState().WorkDir;
    files.CreateDirectory(ExcludeTrailingBackslash(work));
    for (const auto& [name, bytes] : payload) files.WriteWholeFile(work + name, bytes);
    if (fail) {
      screen.RunState().ExpandFailed = true;
      return;
    }
    screen.LoadSetupConfig(work);
  }
};

// Stands in for the install run: records the call and moves on to the Finished page.
struct FakeInstall : InstallRunner {
  int runs = 0;
  void Run(TDisplayScreen& screen) override {
    ++runs;
    screen.Notebook1->SetPageIndex(kFinishedPage);
  }
  void Finish(TDisplayScreen& screen) override { screen.Close(); }
};

class ScreenFixture {
 public:
  ScreenFixture() {
    screen_ = std::make_unique<TDisplayScreen>(machine_.services(), StartInfo{{}, false, "C:\\"});
    view_ = std::make_unique<headless::HeadlessView>(*screen_);
    driver_ = std::make_unique<headless::ScriptDriver>(*screen_, &machine_.machine().dialogs());
    screen_->SetExpanderRunner(&expander);
    screen_->SetInstallRunner(&install);
  }

  // Lines of install.cfg (CR LF added), the licence, and other payload files.
  void Config(const String& install_cfg) { expander.payload["install.cfg"] = install_cfg; }
  void License(const String& text = "Licence line 1\r\nLine 2\r\n") { expander.payload["license.txt"] = text; }
  void Payload(const String& name, const String& bytes) { expander.payload[name] = bytes; }

  // Maximised show, then the one-shot timer: expansion, configuration, first page.
  void Start() {
    screen_->SetClientSize(1024, 768);
    screen_->FormShow();
    driver_->FireDueTimers();
  }

  TDisplayScreen& screen() { return *screen_; }
  headless::ScriptDriver& driver() { return *driver_; }
  trevosa::test::TempMachine& machine() { return machine_; }
  TRunState& state() { return screen_->RunState(); }
  String Line(const String& name) { return headless::DumpLine(*screen_->Find(name)); }

  FakeExpander expander;
  FakeInstall install;

 private:
  trevosa::test::TempMachine machine_;
  std::unique_ptr<TDisplayScreen> screen_;
  std::unique_ptr<headless::HeadlessView> view_;
  std::unique_ptr<headless::ScriptDriver> driver_;
};

}  // namespace trevosa::ui::test
