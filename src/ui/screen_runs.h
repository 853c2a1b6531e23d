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
// Finish is the Finished page's button: launch list, work directory removal, launch or
// restart, then the window closes.
class InstallRunner {
 public:
  virtual ~InstallRunner() = default;
  virtual void Run(TDisplayScreen& screen) = 0;
  virtual void Finish(TDisplayScreen& screen) = 0;
};

// Prepare runs when the window is shown in uninstall mode and shows the "Uninstaller" page;
// Remove is that page's "&Start" button.
class UninstallPreparer {
 public:
  virtual ~UninstallPreparer() = default;
  virtual void Prepare(TDisplayScreen& screen) = 0;
  virtual void Remove(TDisplayScreen& screen) = 0;
};

// Runs when the window is destroyed, after the run lists are freed: removes WorkDir in install
// mode, starts the self-delete batch in uninstall mode.
class WindowCleanup {
 public:
  virtual ~WindowCleanup() = default;
  virtual void FormDestroy(TDisplayScreen& screen) = 0;
};

}  // namespace trevosa::ui
