// The install run: turns the expanded payload in WorkDir into an installed application, in the
// steps of InstallRun below, and shows its progress on the setup window's "install" page.
#pragma once

#include <vector>

#include "install/path_set.h"
#include "install/previous_install.h"
#include "install/run_display.h"
#include "install/shortcuts.h"
#include "install/uninstall_log.h"
#include "ui/display_screen.h"

namespace trevosa::install {

class TInstallRun : private RunDisplay {
 public:
  // desktop_prop is the window's shortcut component; the run sets its properties per record.
  TInstallRun(ui::TDisplayScreen& screen, TShortcuts& desktop_prop);

  // Runs every step and switches to the Finished page. An error that ends the run is raised
  // after the log has recorded the stop and reached the disk; the wizard stays on the page.
  void InstallRun();

  // Destinations that could not be written, in file-list order.
  const std::vector<String>& FailedFiles() const { return failed_; }

 private:
  void Pump() override;
  void Advance() override;
  void SetStatus(const String& text) override;
  void Note(const String& text) override;
  void TurnGreen(ui::TImage& image);

  void OpenLog();
  void CopyFiles();
  void InstallFile(const String& source, const String& dir, const String& target, bool listed_later);
  void FileNotInstalled(const String& target, const String& reason);
  void CreateDirectory(const String& dir);
  bool IsSystemDir(const String& dir) const;
  void CopyPictures();
  int64_t CountInstalled(const String& path);
  void ShortcutPhase();
  void PrepareShortcut(const String& record, int k);
  void RecordOutcome(const String* error);
  void ShowFailedFiles();

  ui::TDisplayScreen& screen_;
  Services& services_;
  TRunState& state_;
  TShortcuts& desktop_prop_;
  UninstallLog log_;
  String install_dir_;
  String windows_dir_;
  String title_;
  std::vector<String> system_dirs_;
  PreviousInstall previous_;
  std::vector<String> failed_;
  PathSet failed_set_;
  PathSet removed_sources_;
  TStringList folder_chain_;
  PathSet counted_;
  uint64_t installed_bytes_ = 0;
};

// The label of the Finished page that names the files the run could not install.
inline constexpr const char* kFailedFilesLabel = "FailedFiles";

}  // namespace trevosa::install
