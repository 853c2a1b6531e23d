// setup.exe: the Win32 entry point. It gathers what Windows gives a program at start (the
// command line, the machine's services) and hands over to the program.
#include <cstdlib>
#include <vector>

// The setup window's headers name hit-test values that <windows.h> defines as macros.
#include "ui/display_screen.h"

#include "app/win32/win32_front_end.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/windows_api.h"
#include "setup/window_routines.h"

namespace {

std::vector<trevosa::String> Arguments() {
  std::vector<trevosa::String> args;
  for (int i = 1; i < __argc; ++i) args.emplace_back(__argv[i]);
  return args;
}

// Until the program's portable start is in place: an expanded distribution in the start
// directory stands for the payload; its files are copied into WorkDir as the expander would.
class ConfigFromSourceDir : public trevosa::ui::ExpanderRunner {
 public:
  explicit ConfigFromSourceDir(trevosa::FileSystem& files) : files_(files) {}
  void ShowModal(trevosa::ui::TDisplayScreen& screen) override {
    const auto& state = screen.RunState();
    files_.CreateDirectory(trevosa::ExcludeTrailingBackslash(state.WorkDir));
    for (const char* name : {"install.cfg", "finstall.cfg", "license.txt", "logo.gif"})
      if (files_.FileExists(state.SourceDir + name)) trevosa::CopyFileTo(files_, state.SourceDir + name, state.WorkDir);
    screen.LoadSetupConfig(state.WorkDir);
  }

 private:
  trevosa::FileSystem& files_;
};

int RunProgram(trevosa::Services& services, trevosa::app::FrontEnd& front_end, std::vector<trevosa::String> args) {
  trevosa::ui::StartInfo start;
  start.args = std::move(args);
  start.start_dir = services.files.GetCurrentDirectory();
  start.uninstall_mode = services.files.FileExists(trevosa::IncludeTrailingBackslash(start.start_dir) + "uninstaller.cfg");
  trevosa::ui::TDisplayScreen screen(services, start);
  ConfigFromSourceDir expander(services.files);
  screen.SetExpanderRunner(&expander);
  screen.FormShow();
  front_end.Run(screen);
  screen.FormDestroy();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  trevosa::Win32Machine machine;
  trevosa::app::Win32FrontEnd front_end(machine.services());
  return RunProgram(machine.services(), front_end, Arguments());
}
