// The long runs the setup window starts but does not contain: the bootstrap expander, the
// install run and the uninstall preparation. Each is supplied by its own subsystem.
#pragma once

namespace trevosa::ui {

class TDisplayScreen;

// Shown modally once the backdrop has been painted: expands the payload into WorkDir and
// calls LoadSetupConfig(WorkDir); sets ExpandFailed in the run state when it fails.
class ExpanderRunner {
 public:
  virtual ~ExpanderRunner() = default;
  virtual void ShowModal(TDisplayScreen& screen) = 0;
};

// Started when the wizard enters the "install" page; switches to the Finished page when done.
class InstallRunner {
 public:
  virtual ~InstallRunner() = default;
  virtual void Run(TDisplayScreen& screen) = 0;
};

// Run when the window is shown in uninstall mode; shows the "Uninstaller" page.
class UninstallPreparer {
 public:
  virtual ~UninstallPreparer() = default;
  virtual void Prepare(TDisplayScreen& screen) = 0;
};

}  // namespace trevosa::ui
