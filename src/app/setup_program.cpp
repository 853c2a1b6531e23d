#include "app/setup_program.h"

#include "app/program_start.h"
#include "app/unzip_form.h"
#include "install/installer.h"
#include "setup/unattended_dialogs.h"
#include "ui/display_screen.h"
#include "uninstall/mp_del_tree.h"
#include "uninstall/screen_cleanup.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::app {

int RunSetupProgram(Services& services, FrontEnd& front, const std::vector<String>& args) {
  const ProgramStart start = StartProgram(services, args);
  front.SetApplicationTitle(start.title);
  if (start.start.switches.help) {
    front.ShowHelp(SetupSwitchesHelp());
    return kExitSuccess;
  }

  // Unattended, no box is shown: each gets its documented answer.
  UnattendedDialogs unattended;
  Services quiet{services.files, services.profiles, services.registry, services.shell, services.clock, unattended};
  Services& run_services = start.start.switches.Unattended() ? quiet : services;
  ui::TDisplayScreen screen(run_services, start.start);
  UnzipExpander expander(front);
  install::TInstaller installer(run_services, uninstall::RemoveTree);
  uninstall::UninstallRun uninstaller(start.start.args);
  uninstall::ScreenCleanup cleanup(&uninstaller);
  screen.SetExpanderRunner(&expander);
  screen.SetInstallRunner(&installer);
  screen.SetUninstallPreparer(&uninstaller);
  screen.SetWindowCleanup(&cleanup);

  front.Run(screen);
  screen.FormDestroy();
  return ExitCodeOf(screen.RunState());
}

}  // namespace trevosa::app
