// A setup window with the real install run on a fresh simulated machine, shown headless, with
// a stand-in expander that writes the payload into WorkDir and loads the configuration.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "install/install_run.h"
#include "install/installer.h"
#include "platform/portable/ini_text.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/scripted_dialogs.h"
#include "setup/uninstall_log_sections.h"
#include "support/temp_machine.h"
#include "ui/display_screen.h"
#include "ui/headless/headless_view.h"
#include "ui/headless/script_driver.h"
#include "uninstall/mp_del_tree.h"

namespace trevosa::install::test {

// The machine's shell, recording every link the program asks for. Where the machine writes no
// .lnk file itself, it leaves a stand-in file when the link's folder exists, as a link writer
// would.
class RecordingShell : public Shell {
 public:
  RecordingShell(Shell& inner, FileSystem& files) : inner_(inner), files_(files) {}
  int GetFileIconIndex(const String& path) override { return inner_.GetFileIconIndex(path); }
  void ShellExecuteOpen(const String& path, int show) override { inner_.ShellExecuteOpen(path, show); }
  void ShellExecuteDefault(const String& file, const String& parameters, const String& directory,
                           int show) override {
    inner_.ShellExecuteDefault(file, parameters, directory, show);
  }
  int RunAndWait(const String& command_line, int show) override { return inner_.RunAndWait(command_line, show); }
  bool ExitWindows(uint32_t flags) override { return inner_.ExitWindows(flags); }
  bool SaveShellLink(const String& path, const ShellLink& link) override {
    links.emplace_back(path, link);
    if (inner_.SaveShellLink(path, link)) return true;
    if (!files_.DirectoryExists(ExtractFilePath(path))) return false;
    files_.WriteWholeFile(path, "link to " + link.target);
    return true;
  }
  std::optional<String> BatchFileText(const String& text) override { return inner_.BatchFileText(text); }
  std::vector<std::pair<String, ShellLink>> links;

 private:
  Shell& inner_;
  FileSystem& files_;
};

// Records each new caption of the watched labels as "Name: caption".
class CaptionRecorder : public ui::headless::HeadlessView {
 public:
  CaptionRecorder(ui::TForm& form, std::set<String> watched) : HeadlessView(form), watched_(std::move(watched)) {}
  void ControlChanged(ui::TControl& control) override {
    if (!watched_.count(control.Name())) return;
    String line = control.Name() + ": " + control.Caption();
    if (last_[control.Name()] != line) captions.push_back(line);
    last_[control.Name()] = line;
  }
  // A click the user has made comes through at the first chance the program lets messages
  // through, to the button if it is showing and enabled then.
  void ProcessMessages() override {
    HeadlessView::ProcessMessages();
    if (!queued_click || !queued_click->Showing() || !queued_click->Enabled()) return;
    ui::TButton* button = queued_click;
    queued_click = nullptr;
    button->Click();
  }
  std::vector<String> captions;
  ui::TButton* queued_click = nullptr;

 private:
  std::set<String> watched_;
  std::map<String, String> last_;
};

struct PayloadExpander : ui::ExpanderRunner {
  std::map<String, String> payload;  // path in WorkDir -> bytes
  void ShowModal(ui::TDisplayScreen& screen) override {
    FileSystem& files = screen.services().files;
    const String work = screen.RunState().WorkDir;
    files.CreateDirectory(ExcludeTrailingBackslash(work));
    for (const auto& [name, bytes] : payload) {
      for (size_t slash = name.find('\\'); slash != String::npos; slash = name.find('\\', slash + 1))
        files.CreateDirectory(work + name.substr(0, slash));
      files.WriteWholeFile(work + name, bytes);
    }
    screen.LoadSetupConfig(work);
  }
};

class InstallFixture {
 public:
  InstallFixture()
      : shell_(machine_.services().shell, machine_.files()),
        services_{machine_.files(), machine_.services().profiles, machine_.services().registry, shell_,
                  machine_.services().clock, machine_.services().dialogs, machine_.services().mutexes,
                  machine_.services().elevation},
        txn_(std::make_unique<transaction::Transaction>(services_)) {
    machine_.machine().settings().Set("Clock", "Now", "2026-12-15 09:05:07");
    NewWindow();
    Payload("setup.exe", "MZ setup");
    Payload("finstall.cfg", "");
  }

  // A new setup window on the same machine, as a later run of the program.
  void NewWindow() {
    installer_.reset();
    driver_.reset();
    view_.reset();
    screen_.reset();
    screen_ = std::make_unique<ui::TDisplayScreen>(txn_->Journaled(), ui::StartInfo{{}, false, "C:\\"});
    view_ = std::make_unique<CaptionRecorder>(*screen_, std::set<String>{"RxLabel2", "Label1", "Label2", "Dest1"});
    driver_ = std::make_unique<ui::headless::ScriptDriver>(*screen_, &machine_.machine().dialogs());
    installer_ = std::make_unique<TInstaller>(*txn_, uninstall::RemoveTree);
    screen_->SetExpanderRunner(&expander);
    screen_->SetInstallRunner(installer_.get());
  }

  // [Setup Screen] lines (title "Acme Tool", no licence, no welcome page) and further sections.
  void Config(const String& setup_screen_lines, const String& sections = String()) {
    Payload("install.cfg", "[Setup Screen]\r\nReStart Option=0\r\nText Line 1=Acme Tool\r\n" + setup_screen_lines +
                               "\r\n" + sections);
  }
  // finstall.cfg, one line per entry.
  void FileList(const String& lines) { Payload("finstall.cfg", lines); }
  void Payload(const String& name, const String& bytes) { expander.payload[name] = bytes; }

  void Start() {
    screen_->SetClientSize(1024, 768);
    screen_->FormShow();
    driver_->FireDueTimers();
  }
  // From the directory page with dir typed in, through the shortcut page (toggling its rows as
  // given) and the summary to the install.
  void InstallTo(const String& dir, const std::vector<int>& toggled_rows = {}) {
    driver_->SetText("Main_Dir", dir);
    driver_->Click("Next1");
    if (screen_->Notebook1->PageIndex() == ui::kShortcutPage) {
      for (int row : toggled_rows) driver_->ToggleRow("ListView1", row);
      driver_->Click("Next1");
    }
    driver_->Click("Next1");
  }

  // The key names of a section of the log in dir.
  std::vector<String> LogSection(const String& log_path, const char* section) {
    return IniText(machine_.files().ReadWholeFile(log_path)).KeyNames(section);
  }

  ui::TDisplayScreen& screen() { return *screen_; }
  ui::headless::ScriptDriver& driver() { return *driver_; }
  trevosa::test::TempMachine& machine() { return machine_; }
  FileSystem& files() { return machine_.files(); }
  Services& services() { return services_; }
  RecordingShell& shell() { return shell_; }
  TInstaller& installer() { return *installer_; }
  CaptionRecorder& view() { return *view_; }
  TRunState& state() { return screen_->RunState(); }
  int Page() { return screen_->Notebook1->PageIndex(); }

  PayloadExpander expander;

 private:
  trevosa::test::TempMachine machine_;
  RecordingShell shell_;
  Services services_;
  std::unique_ptr<transaction::Transaction> txn_;
  std::unique_ptr<ui::TDisplayScreen> screen_;
  std::unique_ptr<CaptionRecorder> view_;
  std::unique_ptr<ui::headless::ScriptDriver> driver_;
  std::unique_ptr<TInstaller> installer_;
};

}  // namespace trevosa::install::test
