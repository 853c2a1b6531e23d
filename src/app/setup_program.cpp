#include "app/setup_program.h"

#include "app/program_cleanup.h"
#include "app/program_start.h"
#include "app/unzip_form.h"
#include "ui/display_screen.h"
#include "install/installer.h"
#include "uninstall/uninstall_run.h"
#include "uninstall/screen_cleanup.h"

namespace trevosa::app {

int RunSetupProgram(Services& services, FrontEnd& front, const std::vector<String>& args) {
  const ProgramStart start = StartProgram(services, args);
  front.SetApplicationTitle(start.title);

  ui::TDisplayScreen screen(services, start.start);
  UnzipExpander expander(front);
  install::TInstaller installer(services);
  uninstall::UninstallRun uninstall_run(args);
  uninstall::ScreenCleanup cleanup(&uninstall_run);
  screen.SetInstallRunner(&installer);
  screen.SetUninstallPreparer(&uninstall_run);
  screen.SetExpanderRunner(&expander);
  screen.SetWindowCleanup(&cleanup);

  front.Run(screen);
  screen.FormDestroy();
  return screen.RunState().ExpandFailed ? kExitExpandFailed : kExitDone;
}

}  // namespace trevosa::app
