/*
 * Connects the setup window to a fresh install run and the finish action, sharing one transaction.
 */
#include "install/installer.h"

#include "install/install_run.h"

namespace trevosa::install {

// The initializers read the parameter, since member txn_ is bound last.
TInstaller::TInstaller(transaction::Transaction& txn, TreeRemover remove_tree)
    : DesktopProp(txn.Journaled()), WinReboot1(txn.Journaled().shell), RemoveTree(std::move(remove_tree)), txn_(txn) {}

void TInstaller::Run(ui::TDisplayScreen& screen) {
  TInstallRun run(screen, DesktopProp, txn_);
  try {
    run.InstallRun();
  } catch (const std::exception& e) {
    // The undoing is over by now, and e.what() ends with its outcome.
    screen.services().dialogs.MessageBox(e.what(), kErrorCaption, MsgButtons::OK);
    // Nothing of the install is left to go on with.
    screen.Close();
  }
}

void TInstaller::Finish(ui::TDisplayScreen& screen) { Finished1Click(screen, WinReboot1, RemoveTree); }

}  // namespace trevosa::install
