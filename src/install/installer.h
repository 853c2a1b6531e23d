// The install side of the setup window: runs the install when the wizard reaches the
// "install" page and the finish action on the Finished page. Owns the window's shortcut and
// restart components.
#pragma once

#include "install/finish_actions.h"
#include "install/shortcuts.h"
#include "install/win_reboot.h"
#include "transaction/transaction.h"
#include "ui/screen_runs.h"

namespace trevosa::install {

class TInstaller : public ui::InstallRunner {
 public:
  // remove_tree removes the work directory (the program gives the directory-tree component's).
  // The window's screen must run on txn.Journaled().
  TInstaller(transaction::Transaction& txn, TreeRemover remove_tree);

  // The install run. An error that ends it undoes the run's changes and is shown with its text
  // in an OK box; then the window closes.
  void Run(ui::TDisplayScreen& screen) override;
  // Finished1Click.
  void Finish(ui::TDisplayScreen& screen) override;

  TShortcuts DesktopProp;
  TWinReboot WinReboot1;
  // How the work directory is removed.
  TreeRemover RemoveTree;

 private:
  transaction::Transaction& txn_;
};

// Caption of the box that reports an error that ended the run: the program's title.
inline constexpr const char* kErrorCaption = "Trevosa";

}  // namespace trevosa::install
