/*
 * Picks the clean-up by UninstallMode as the window is destroyed: the batch of the uninstall run,
 * or the removal of the work directory.
 */
#include "uninstall/screen_cleanup.h"

#include "setup/window_routines.h"
#include "ui/display_screen.h"
#include "uninstall/mp_del_tree.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::uninstall {

void ScreenCleanup::FormDestroy(ui::TDisplayScreen& screen) {
  Services& services = screen.services();
  const TRunState& state = screen.RunState();
  if (state.UninstallMode) {
    // Without a run or a batch there is nothing to start or delete.
    if (!uninstall_ || !uninstall_->SelfDeleteBatch()) return;
    const String& batch = *uninstall_->SelfDeleteBatch();
    if (uninstall_->RemovalDone()) {
      ShellOpen(services.shell, batch, 3);
    } else {
      services.files.DeleteFile(batch);
    }
    return;
  }
  // A work directory of a drive root or less is never removed.
  if (state.WorkDir.size() > 4) RemoveTree(services, state.WorkDir);
}

}  // namespace trevosa::uninstall
