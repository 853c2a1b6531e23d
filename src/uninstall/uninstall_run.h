// The uninstaller: the uninstall branch of the setup window's FormShow (Prepare) and the
// "&Start" button of the "Uninstaller" page (Remove, the removal run).
#pragma once

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "install/path_set.h"
#include "install/uninstall_registration.h"
#include "platform/services.h"
#include "setup/uninstall_log_sections.h"
#include "transaction/journal.h"
#include "ui/screen_runs.h"
#include "uninstall/removal_scope.h"

namespace trevosa::ui {
class TLabel;
}

namespace trevosa::uninstall {

using install::kUninstallLogName;
// The Uninstall key of an application is this key followed by its title (below
// HKEY_LOCAL_MACHINE, or HKEY_CURRENT_USER per user): the registration's key, relative to the root.
inline constexpr const char* kUninstallKey = install::kUninstallKey + 1;

// The title the uninstall log in dir (with trailing backslash) names; empty without one.
String LogTitle(Services& services, const String& dir);
// The scope of the install the uninstall log in dir (with trailing backslash) describes.
// Throws when the log cannot be read: a guess would look for the wrong registration.
InstallScope LogScope(Services& services, const String& dir);

class UninstallRun : public ui::UninstallPreparer {
 public:
  // args: the command-line arguments, without the program name.
  explicit UninstallRun(std::vector<String> args) : args_(std::move(args)) {}

  void Prepare(ui::TDisplayScreen& screen) override;
  void Remove(ui::TDisplayScreen& screen) override;

  const String& UninstallDir() const { return uninstall_dir_; }
  const String& UninstallTitle() const { return uninstall_title_; }
  // The batch this run wrote, if any.
  const std::optional<String>& SelfDeleteBatch() const { return batch_; }
  // Whether "&Start" ran the removal to its end: only then is the batch to run. A removal that
  // could not delete every installed file leaves the program to be started again.
  bool RemovalDone() const { return removal_done_; }

 private:
  // What Prepare does while the Start button is disabled.
  void PrepareRemoval(ui::TDisplayScreen& screen);
  void WriteBatch(ui::TDisplayScreen& screen, const RemovalScope& scope);
  void RemovalRun(ui::TDisplayScreen& screen);
  void StartPhase(ui::TDisplayScreen& screen, int phase);
  void Status(ui::TDisplayScreen& screen, const String& text);
  void RemoveFiles(ui::TDisplayScreen& screen, const RemovalScope& scope);
  bool ConfirmProtected(ui::TDisplayScreen& screen, const String& file);
  void Sweep(ui::TDisplayScreen& screen, const RemovalScope& scope, const String& dir);
  void DeleteInstalledFile(ui::TDisplayScreen& screen, const String& path);
  bool IsOwnFile(const String& path) const;
  void EraseRegistration(ui::TDisplayScreen& screen);
  void RemoveCreatedKeys(ui::TDisplayScreen& screen, const RemovalScope& scope);
  bool ReadJournal(ui::TDisplayScreen& screen);
  bool PutBackReplaced(ui::TDisplayScreen& screen, const String& path);
  void PutBackMissing(ui::TDisplayScreen& screen);
  void RestoreValues(ui::TDisplayScreen& screen);
  bool SectionWasThere(FileSystem& files, const String& file, const String& section) const;
  bool ChangedSinceTheInstall(ui::TDisplayScreen& screen, const transaction::Record& r, const String& what);
  bool IsSharedUseCount(const transaction::Record& r) const;
  void CountDownSharedUses(ui::TDisplayScreen& screen, bool done);
  void RemoveJournalAndBackups(ui::TDisplayScreen& screen);
  void RemoveFolder(ui::TDisplayScreen& screen, const String& dir);
  // The run log's line for what stays, once per thing.
  void Kept(ui::TDisplayScreen& screen, const String& what, const String& reason);
  void ReportKeptFolders(ui::TDisplayScreen& screen, const RemovalScope& scope);

  std::vector<String> args_;
  String uninstall_dir_;
  String uninstall_title_;
  std::optional<String> batch_;
  bool batch_from_read_log_ = false;  // the batch knows which parent folders the install created
  bool removal_done_ = false;
  bool removal_started_ = false;  // "&Start" was clicked: the removal runs once
  bool yes_to_all_ = false;
  install::PathSet not_removed_;  // installed files whose deletion failed
  install::PathSet at_restart_;   // installed files Windows deletes at its next start
  install::PathSet restored_;     // installed files that gave their place back to the file they replaced
  std::vector<String> system_dirs_;
  ui::TLabel* status_ = nullptr;
  install::PathSet kept_;
  // What the install kept in its journal: the originals it replaced, the values it changed.
  std::optional<transaction::Journal> journal_;
  std::unordered_map<String, transaction::Record> replaced_;  // path key -> Replaced record
  std::unordered_map<String, transaction::Record> shared_;    // path key -> its shared-use count record
  std::unordered_set<String> created_;                        // path keys of files the install created
  // Uses of a shared file by other programs once this one's use is taken away; 0: none.
  uint32_t OtherUses(ui::TDisplayScreen& screen, const String& path) const;
  bool FoundUncounted(const String& path) const;
  bool SettleSharedFile(ui::TDisplayScreen& screen, const String& path);  // there before the install, with no use count
};

}  // namespace trevosa::uninstall
