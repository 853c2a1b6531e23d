// What the setup window leaves behind when it is destroyed: in install mode the work directory
// is removed; in uninstall mode the self-delete batch is started, but only when a removal took
// place (an unused batch is deleted instead, so it never removes a program still registered).
#pragma once

#include "ui/screen_runs.h"

namespace trevosa::uninstall {

class UninstallRun;

class ScreenCleanup : public ui::WindowCleanup {
 public:
  // uninstall: the uninstall run of this window, if it has one.
  explicit ScreenCleanup(const UninstallRun* uninstall = nullptr) : uninstall_(uninstall) {}
  void FormDestroy(ui::TDisplayScreen& screen) override;

 private:
  const UninstallRun* uninstall_;
};

}  // namespace trevosa::uninstall
