#include "install/installer.h"

#include "install/install_run.h"

namespace trevosa::install {

TInstaller::TInstaller(Services& services, TreeRemover remove_tree)
    : DesktopProp(services), WinReboot1(services.shell), RemoveTree(std::move(remove_tree)) {}

void TInstaller::Run(ui::TDisplayScreen& screen) {
  TInstallRun run(screen, DesktopProp);
  try {
    run.InstallRun();
  } catch (const std::exception& e) {
    screen.services().dialogs.MessageBox(e.what(), kErrorCaption, MsgButtons::OK);
  }
}

void TInstaller::Finish(ui::TDisplayScreen& screen) { Finished1Click(screen, WinReboot1, RemoveTree); }

}  // namespace trevosa::install
