// The install run: turns the expanded payload in WorkDir into an installed application, in the
// steps of InstallRun below, and shows its progress on the setup window's "install" page.
#pragma once

#include <vector>

#include "install/path_set.h"
#include "install/previous_install.h"
#include "install/run_display.h"
#include "install/shortcuts.h"
#include "install/uninstall_log.h"
#include "transaction/transaction.h"
#include "ui/display_screen.h"

namespace trevosa::install {

class TInstallRun : private RunDisplay {
 public:
  // desktop_prop is the window's shortcut component; the run sets its properties per record.
  // Every change goes through txn, whose journaled services the screen and desktop_prop use.
  TInstallRun(ui::TDisplayScreen& screen, TShortcuts& desktop_prop, transaction::Transaction& txn);

  // Runs every step as one transaction and switches to the Finished page. An error that ends
  // the run undoes every change made until then; it is raised afterwards, its text followed by
  // what the undoing achieved.
  void InstallRun();

 private:
  void Pump() override;
  void Advance() override;
  void SetStatus(const String& text) override;
  void Note(const String& text) override;
  void TurnGreen(ui::TImage& image);

  void OpenLog();
  void CopyFiles();
  void InstallFile(const String& source, const String& dir, const String& target, bool listed_later);
  bool IsSharedDir(const String& dir) const;
  bool CountedBefore(const String& path) const;
  void CreateDirectory(const String& dir);
  bool IsSystemDir(const String& dir) const;
  void CopyPictures();
  int64_t CountInstalled(const String& path);
  void ShortcutPhase();
  void PrepareShortcut(const String& record, int k);
  void CommitInstall();
  void RetireEarlierInstall(PathSet& retired);
  bool RetireSharedUse(const String& path, PathSet& retired);

  ui::TDisplayScreen& screen_;
  Services& services_;
  TRunState& state_;
  TShortcuts& desktop_prop_;
  transaction::Transaction& txn_;
  UninstallLog log_;
  String install_dir_;
  String windows_dir_;
  String title_;
  std::vector<String> system_dirs_;
  PreviousInstall previous_;
  PathSet removed_sources_;
  TStringList folder_chain_;
  PathSet counted_;
  PathSet made_dirs_;   // folders this run made or found: not asked about again
  PathSet fresh_dirs_;  // folders this run made (with a trailing backslash): only what it wrote is there
  uint64_t installed_bytes_ = 0;
};

// What the error box adds to the error's text once every change was undone.
inline constexpr const char* kUndoneText = "\r\rSetup has undone every change it had made.";

}  // namespace trevosa::install
