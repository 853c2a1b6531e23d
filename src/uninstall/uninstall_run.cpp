#include "uninstall/uninstall_run.h"

#include <algorithm>
#include <unordered_set>

#include "install/shared_files.h"
#include "platform/portable/ini_text.h"
#include "setup/registry.h"
#include "setup/run_state.h"
#include "setup/uninstall_log_sections.h"
#include "setup/window_routines.h"
#include "transaction/transaction.h"
#include "ui/display_screen.h"
#include "uninstall/registered_title.h"
#include "uninstall/registry_removal.h"
#include "uninstall/self_delete_batch.h"

namespace trevosa::uninstall {

namespace {

constexpr ui::TColor kUninstallRed = 255;
constexpr int kFirstUninstallMark = 2;  // StepMark[2..5] stand beside Start1..Start4

}  // namespace

String LogTitle(Services& services, const String& dir) {
  return TIniFile(services.profiles, dir + kUninstallLogName).ReadString(install::kNameSection, install::kTitleKey, "");
}

InstallScope LogScope(Services& services, const String& dir) {
  const IniText log(services.files.ReadWholeFile(dir + kUninstallLogName));
  const String scope = log.GetUnquoted(install::kNameSection, install::kScopeKey).value_or("");
  return SameTextAZ(scope, install::kUserScope) ? InstallScope::User : InstallScope::Machine;
}

// ---- the uninstall branch of FormShow ----

void UninstallRun::Prepare(ui::TDisplayScreen& screen) {
  // The page shows, and lets window messages through, before the title and the directory are
  // known: a click on Start then would remove nothing, and fail.
  const bool start_enabled = screen.Remove->Enabled();
  screen.Remove->SetEnabled(false);
  PrepareRemoval(screen);
  screen.Remove->SetEnabled(start_enabled);
}

void UninstallRun::PrepareRemoval(ui::TDisplayScreen& screen) {
  Services& services = screen.services();
  TRunState& state = screen.RunState();
  screen.Wizard->SetVisible(true);
  state.WorkDir = state.SourceDir;
  screen.TextInfo2->SetCaption("Uninstall Software!");
  screen.SetupScreen->SetColorStart(kUninstallRed);
  if (screen.Notebook1->PageIndex() == ui::kUninstallerPage) {
    screen.Notebook1PageChanged();
  } else {
    screen.Notebook1->SetPageIndex(ui::kUninstallerPage);
  }
  // The status line sits under the progress bar, left of the buttons.
  status_ = dynamic_cast<ui::TLabel*>(screen.Find("StatusLine"));
  if (!status_) {
    status_ = &screen.Notebook1->Page(ui::kUninstallerPage).Add<ui::TLabel>("StatusLine");
    status_->SetAutoSize(false);
    status_->SetPathEllipsis(true);  // paths stay left of the buttons, shortened in the middle
    status_->SetBounds(8, 104, 148, 13);
  }

  const String current = IncludeTrailingBackslash(services.files.GetCurrentDirectory());
  String title = JoinArguments(args_);
  uninstall_dir_ = current;
  if (services.files.FileExists(uninstall_dir_ + kUninstallLogName)) title = LogTitle(services, uninstall_dir_);
  state.WorkDir = uninstall_dir_;
  uninstall_dir_ = RegisteredUninstallString(services, title, RegistrationRoot(state.Scope));
  if (uninstall_dir_.empty()) uninstall_dir_ = state.WorkDir;
  uninstall_dir_ = UninstallStringDirectory(uninstall_dir_);
  if (title.empty()) {
    uninstall_dir_ = current;
    title = LogTitle(services, uninstall_dir_);
  }
  uninstall_title_ = title;
  screen.TextInfo1->SetCaption(title);
  screen.TextInfo4->SetCaption("Trevosa Uninstaller | Orvelle, Inc.");
  state.WorkDir = uninstall_dir_;

  if (!screen.TextInfo1->Caption().empty()) {
    WriteBatch(screen, RemovalScope::Read(screen.services(), uninstall_dir_ + kUninstallLogName));
    try {
      screen.LoadSetupConfig(state.SourceDir);
    } catch (const Exception&) {
      // Without the installed install.cfg the uninstaller keeps its own screen.
    }
  } else {
    state.RunFailed = true;
    screen.TextInfo1->SetCaption("No Uninstall Information Found!!");
    screen.Remove->SetVisible(false);
    screen.ProcessMessages();
  }
}

void UninstallRun::WriteBatch(ui::TDisplayScreen& screen, const RemovalScope& scope) {
  FileSystem& files = screen.services().files;
  const String short_dir = GetShortPath(files, screen.RunState().SourceDir);
  // The directories above the installed one that the install created go too, once empty.
  batch_from_read_log_ = scope.ReadError().empty();
  size_t created_parents = 0;
  String dir = ExcludeTrailingBackslash(screen.RunState().SourceDir);
  while (true) {
    dir = ExcludeTrailingBackslash(ExtractFilePath(dir));
    if (!scope.WasCreated(dir)) break;
    ++created_parents;
  }
  const auto lines = SelfDeleteBatchLines(short_dir, created_parents);
  if (lines.empty()) return;
  batch_ = WriteSelfDeleteBatch(files, screen.services().shell, GetWindowsDir(files) + "\\Temp\\", lines);
}

// ---- the removal run ("&Start") ----

void UninstallRun::Remove(ui::TDisplayScreen& screen) {
  // The removal lets window messages through as it goes, with the button still usable at
  // first and again once it says "Close": a second click (a double click, or "Close" while the
  // last folders go) would start a second removal inside the first. The removal runs once; the
  // window closes when it is done.
  if (removal_started_) return;
  removal_started_ = true;
  RemovalRun(screen);
}

void UninstallRun::Status(ui::TDisplayScreen& screen, const String& text) {
  if (status_) status_->SetCaption(text);
  screen.ProcessMessages();
}

void UninstallRun::StartPhase(ui::TDisplayScreen& screen, int phase) {
  ui::TLabel* const labels[4] = {screen.Start1, screen.Start2, screen.Start3, screen.Start4};
  screen.StepMark[static_cast<size_t>(kFirstUninstallMark + phase)]->SetPicture(screen.GreenImage->Picture());
  if (phase > 0) labels[phase - 1]->Font().SetStyle(0);
  labels[phase]->Font().SetStyle(ui::fsBold);
}

// Inside the Windows directory tree only shortcuts go without asking.
bool UninstallRun::ConfirmProtected(ui::TDisplayScreen& screen, const String& file) {
  const String upper = UpperCaseAZ(file);
  if (upper.find(".LNK") != String::npos || yes_to_all_) return true;
  bool is_protected = false;
  for (const String& dir : system_dirs_) is_protected |= upper.find(dir) != String::npos;
  if (!is_protected) return true;
  switch (screen.services().dialogs.MessageBox("File Possible used by Windows.\r" + file + "\rDelete Anyway?",
                                               "Confirm", MsgButtons::YesNoAll)) {
    case MsgResult::All:
      yes_to_all_ = true;
      return true;
    case MsgResult::Yes:
      return true;
    default:
      return false;
  }
}

void UninstallRun::Kept(ui::TDisplayScreen& screen, const String& what, const String& reason) {
  if (kept_.Contains(what)) return;
  kept_.Add(what);
  screen.RunState().Log.Write("Kept " + what + ": " + reason);
}

// The uninstall log, the journal and the backups go last, whatever the install recorded about
// them; the installed setup.exe (this program) goes by the batch once the program has ended.
bool UninstallRun::IsOwnFile(const String& path) const {
  if (journal_ && (SameTextAZ(path, uninstall_dir_ + transaction::kKeptJournalName) ||
                   SameTextAZ(ExtractFilePath(path), journal_->header.backup_dir)))
    return true;  // they go last, once nothing needs them
  return SameTextAZ(path, uninstall_dir_ + kUninstallLogName) || SameTextAZ(path, uninstall_dir_ + "setup.exe");
}

void UninstallRun::DeleteInstalledFile(ui::TDisplayScreen& screen, const String& path) {
  FileSystem& files = screen.services().files;
  // Tried once already; a file put back is the one that was there before, not the install's.
  if (not_removed_.Contains(path) || at_restart_.Contains(path) || restored_.Contains(path)) return;
  if (SettleSharedFile(screen, path) || PutBackReplaced(screen, path)) return;
  files.SetAttributes(path, faNormal);
  if (files.DeleteFile(path)) {
    screen.RunState().Log.Write("Removed file " + path);
    return;
  }
  const OsError error = files.LastError();
  if (error == OsError::InUse && files.DeleteFileAtRestart(path)) {
    // The removal is complete once Windows starts again.
    screen.RunState().RestartNeeded = true;
    at_restart_.Add(path);
    Kept(screen, "file " + path, "in use; Windows deletes it when it next starts");
  } else {
    not_removed_.Add(path);
    Kept(screen, "file " + path, OsErrorText(error));
  }
}

void UninstallRun::RemoveFiles(ui::TDisplayScreen& screen, const RemovalScope& scope) {
  FileSystem& files = screen.services().files;
  for (const String& key : scope.files) {
    const String dir = ExtractFilePath(key);
    const String name = ExtractFileName(key);
    const bool mask = RemovalScope::IsMask(key);
    // A mask selects among the installed files; without the install's record it selects none.
    const bool owned = mask ? scope.RecordsOwnership() && RemovalScope::IsFullPath(dir) : scope.MayDeleteFile(key);
    if (!owned) {
      Status(screen, "Skipping " + name);
      Kept(screen, key, mask ? "the uninstall log does not say which of these files the install wrote"
                             : "not installed by this setup");
    } else if (!mask && SettleSharedFile(screen, key)) {
      // Nothing to ask: the count says who still uses it.
    } else if (!ConfirmProtected(screen, key)) {
      Status(screen, "Skipping " + name);
      Kept(screen, key, "a file Windows may use, and \"Delete Anyway?\" was answered No");
    } else {
      Status(screen, "Deleteing " + name);
      for (const FindData& entry : files.FindFiles(dir + name)) {
        if ((entry.attributes & faDirectory) || IsOwnFile(dir + entry.name)) continue;
        if (scope.MayDeleteFile(dir + entry.name))
          DeleteInstalledFile(screen, dir + entry.name);
        else
          Kept(screen, "file " + dir + entry.name, "not installed by this setup");
      }
    }
    screen.ProgressBar2->SetPosition(screen.ProgressBar2->Position() + 1);
    screen.ProcessMessages();
  }
}

// Only the files the install wrote go, wherever they are; a directory the install created goes
// once nothing else is left in it. What the application or the user put there later stays.
void UninstallRun::Sweep(ui::TDisplayScreen& screen, const RemovalScope& scope, const String& dir) {
  Services& services = screen.services();
  const String d = IncludeTrailingBackslash(dir);
  for (const FindData& entry : services.files.FindFiles(d + "*.*")) {
    if (entry.name == "." || entry.name == ".." || IsOwnFile(d + entry.name)) continue;
    // A junction leads out of the directory: nothing there is this install's to sweep.
    if (entry.attributes & faReparsePoint) {
      Kept(screen, "junction " + d + entry.name, "not made by this setup");
    } else if (entry.attributes & faDirectory) {
      Sweep(screen, scope, d + entry.name);
    } else if (scope.MayDeleteFile(d + entry.name)) {
      DeleteInstalledFile(screen, d + entry.name);
    } else {
      Kept(screen, "file " + d + entry.name, "not installed by this setup");
    }
  }
  if (scope.WasCreated(dir)) RemoveFolder(screen, dir);
}

void UninstallRun::RemoveFolder(ui::TDisplayScreen& screen, const String& dir) {
  const String path = ExcludeTrailingBackslash(dir);
  if (screen.services().files.RemoveDirectory(path)) screen.RunState().Log.Write("Removed folder " + path);
}

// Why each folder the removal dealt with and that is still there stays.
void UninstallRun::ReportKeptFolders(ui::TDisplayScreen& screen, const RemovalScope& scope) {
  FileSystem& files = screen.services().files;
  install::PathSet seen;
  std::vector<String> dirs = scope.CreatedFolders();
  for (const String& d : scope.folders) dirs.push_back(ExcludeTrailingBackslash(d));
  dirs.push_back(ExcludeTrailingBackslash(screen.RunState().WorkDir));
  for (const String& dir : dirs) {
    if (!RemovalScope::IsFullPath(dir) || seen.Contains(dir) || !files.DirectoryExists(dir)) continue;
    seen.Add(dir);
    if (batch_ && removal_done_ && SameTextAZ(IncludeTrailingBackslash(dir), uninstall_dir_)) {
      Kept(screen, "folder " + dir, "it holds the running setup program; " + *batch_ +
                                        " removes both once the program has ended, if nothing else is left");
    } else if (!scope.WasCreated(dir)) {
      Kept(screen, "folder " + dir, "it was there before the install");
    } else {
      String names;
      int count = 0;
      for (const FindData& entry : files.FindFiles(IncludeTrailingBackslash(dir) + "*.*")) {
        if (entry.name == "." || entry.name == "..") continue;
        if (++count <= 3) names += (names.empty() ? "" : ", ") + entry.name;
      }
      Kept(screen, "folder " + dir, count ? "it still holds " + names + (count > 3 ? ", ..." : "")
                                          : "it could not be removed");
    }
  }
}

// An empty title, or one holding a backslash, would name another key (or the whole list) below
// Uninstall.
void UninstallRun::EraseRegistration(ui::TDisplayScreen& screen) {
  if (uninstall_title_.empty() || uninstall_title_.find('\\') != String::npos) {
    Kept(screen, "the Add/Remove entry", "the title is empty or holds a backslash");
    return;
  }
  // The log reads its title back without blanks at its ends; the key keeps them.
  const InstallScope scope = screen.RunState().Scope;
  const String key_title = RegisteredTitle(screen.services(), uninstall_title_, RegistrationRoot(scope));
  if (key_title.empty()) return;
  TRegIniFile registration(screen.services().registry, "Software");
  registration.SetRootKey(RegistrationRoot(scope));
  registration.EraseSection(kUninstallKey + key_title);
  screen.RunState().Log.Write("Removed the Add/Remove entry " + install::RegistrationKeyName(key_title, scope));
}

// Keys the install created on the way to its entries' keys, deepest first, each once empty.
void UninstallRun::RemoveCreatedKeys(ui::TDisplayScreen& screen, const RemovalScope& scope) {
  std::vector<String> keys = scope.created_keys;
  auto depth = [](const String& key) { return std::count(key.begin(), key.end(), '\\'); };
  std::stable_sort(keys.begin(), keys.end(), [&](const String& a, const String& b) { return depth(a) > depth(b); });
  for (const String& key : keys) {
    switch (RemoveCreatedKeyIfEmpty(screen.services(), key)) {
      case KeyRemoval::Removed: screen.RunState().Log.Write("Removed registry key " + key); break;
      case KeyRemoval::HoldsData: Kept(screen, "registry key " + key, "it holds keys or values the install did not write"); break;
      case KeyRemoval::Refused:
        Kept(screen, "registry key " + key, "too near its root, or below a root the install does not write");
        break;
      case KeyRemoval::Gone: break;
    }
  }
}

// The journal the install kept. A journal that is there but cannot be read stops the removal
// before anything is removed: without it, what the install replaced could not be put back. So
// does one that is not this installation's: the removal empties the backup folder it names.
bool UninstallRun::ReadJournal(ui::TDisplayScreen& screen) {
  FileSystem& files = screen.services().files;
  const String path = uninstall_dir_ + transaction::kKeptJournalName;
  journal_.reset();
  replaced_.clear();
  if (!files.FileExists(path)) return true;
  try {
    transaction::Journal journal = transaction::ParseJournal(files.ReadWholeFile(path));
    if (!journal.committed) throw transaction::EJournalError(path + " does not end with the install's commit");
    if (!SameFolder(files, journal.header.install_dir, uninstall_dir_) ||
        !transaction::KeepsItsOwnBackups(journal.header))
      throw transaction::EJournalError(path + " is the journal of an install in " + journal.header.install_dir +
                                       " with its backups in " + journal.header.backup_dir + ", not of this one");
    journal_ = std::move(journal);
  } catch (const Exception& e) {
    screen.RunState().Log.Write("Stopped: " + String(e.what()) + "; nothing was removed");
    return false;
  }
  shared_.clear();
  created_.clear();
  for (const transaction::Record& r : journal_->records) {
    if (r.change == transaction::Change::Replaced) replaced_[transaction::PathKey(r.path)] = r;
    if (r.change == transaction::Change::File) created_.insert(transaction::PathKey(r.path));
    if (r.change == transaction::Change::Value && r.root == RegRoot::LocalMachine &&
        SameTextAZ(r.path, install::kSharedDllsKey))
      shared_[transaction::PathKey(r.name)] = r;
  }
  return true;
}

// A shared file that other programs still use stays; one that was there before the install,
// with no count, gets back what was there. True when the path is dealt with.
bool UninstallRun::SettleSharedFile(ui::TDisplayScreen& screen, const String& path) {
  if (!shared_.count(transaction::PathKey(path))) return false;
  if (const uint32_t others = OtherUses(screen, path)) {
    Kept(screen, "file " + path, std::to_string(others) + " other programs still use it (SharedDLLs)");
    return true;
  }
  if (!FoundUncounted(path)) return false;
  if (!PutBackReplaced(screen, path))
    Kept(screen, "file " + path, "the program that put it there before the install still uses it");
  return true;
}

// The uses counted now, less this application's. A file the install found there without a
// count was used once, by the program that put it there: when that is the only use left, the
// count goes and the file is as it was before (0).
uint32_t UninstallRun::OtherUses(ui::TDisplayScreen& screen, const String& path) const {
  if (!shared_.count(transaction::PathKey(path))) return 0;
  const uint32_t now = install::SharedUseCount(screen.services().registry, path).value_or(1);
  const uint32_t after = now > 0 ? now - 1 : 0;
  return FoundUncounted(path) && after <= 1 ? 0 : after;
}

bool UninstallRun::FoundUncounted(const String& path) const {
  const auto it = shared_.find(transaction::PathKey(path));
  return it != shared_.end() && !it->second.existed && !created_.count(transaction::PathKey(path));
}

// An installed file that took the place of another puts that one back, when it is still as
// the install left it. True when the path is dealt with.
bool UninstallRun::PutBackReplaced(ui::TDisplayScreen& screen, const String& path) {
  const auto it = replaced_.find(transaction::PathKey(path));
  if (it == replaced_.end()) return false;
  FileSystem& files = screen.services().files;
  const transaction::Record& r = it->second;
  bool unchanged = false;
  try {
    unchanged = r.hash != 0 && transaction::ContentHash(files.ReadWholeFile(path)) == r.hash;
  } catch (const EOSError&) {
    unchanged = false;
  }
  if (!files.FileExists(r.backup)) {
    // Put back by an earlier run of this removal, which stopped short, or a backup that was
    // lost: only the file the install wrote is the removal's to delete.
    if (unchanged) return false;
    Kept(screen, "file " + path, "it is not the file the install wrote (the file the install replaced is back, "
                                 "or it was changed after the install)");
    return true;
  }
  if (!unchanged) {
    Kept(screen, "file " + path, "it was changed after the install; the file the install replaced is not put back over it");
    return true;
  }
  files.SetAttributes(path, faNormal);
  if (!files.DeleteFile(path) || !files.MoveFile(r.backup, path)) {
    not_removed_.Add(path);
    Kept(screen, "file " + path, OsErrorText(files.LastError()));
    return true;
  }
  replaced_.erase(it);
  restored_.Add(path);
  screen.RunState().Log.Write("Restored file " + path + ": the file the install had replaced is back");
  return true;
}

// A file the install replaced that is no longer there gets back the original: an earlier run of
// this removal deleted it and could not move the original into its place, or the user deleted
// it. The backups go at the end of the removal; the original would go with them.
void UninstallRun::PutBackMissing(ui::TDisplayScreen& screen) {
  FileSystem& files = screen.services().files;
  for (auto it = replaced_.begin(); it != replaced_.end();) {
    const transaction::Record& r = it->second;
    if (files.GetAttributes(r.path) || !files.FileExists(r.backup)) {
      ++it;
      continue;
    }
    if (!files.MoveFile(r.backup, r.path)) {
      not_removed_.Add(r.path);
      Kept(screen, "file " + r.backup, "the file the install replaced, which could not be put back at " + r.path + " (" +
                                           OsErrorText(files.LastError()) + ")");
      ++it;
      continue;
    }
    not_removed_.Remove(r.path);
    restored_.Add(r.path);
    screen.RunState().Log.Write("Restored file " + r.path + ": the file the install had replaced is back");
    it = replaced_.erase(it);
  }
}

// Each registry and INI value the install wrote goes, or gets back the data it had before.
// The registration goes with its key; the shared use counts go down once the removal is done.
void UninstallRun::RestoreValues(ui::TDisplayScreen& screen) {
  Services& services = screen.services();
  RunLog& log = screen.RunState().Log;
  std::unordered_set<String> created_files;
  for (const transaction::Record& r : journal_->records)
    if (r.change == transaction::Change::File) created_files.insert(transaction::PathKey(r.path));
  const String registration = UpperCaseAZ(kUninstallKey);
  std::unordered_map<String, transaction::Record> added_sections;
  std::unordered_set<String> kept_sections;
  for (auto it = journal_->records.rbegin(); it != journal_->records.rend(); ++it) {
    const transaction::Record& r = *it;
    if (r.change == transaction::Change::Value) {
      // The registration goes with its key, below either root.
      if (StartsWith(UpperCaseAZ(r.path), registration)) continue;
      if (IsSharedUseCount(r)) continue;
      const String what = String(RegRootName(r.root)) + "\\" + r.path + " " + (r.name.empty() ? "(Default)" : r.name);
      if (ChangedSinceTheInstall(screen, r, "registry value " + what)) continue;
      if (transaction::UndoRecord(services, r, {}))
        log.Write((r.existed ? "Restored registry value " : "Removed registry value ") + what);
      else
        Kept(screen, "registry value " + what, "it could not be written");
    } else if (r.change == transaction::Change::Ini) {
      // An INI file the install created goes whole with the installed files.
      if (created_files.count(transaction::PathKey(r.path)) || !services.files.FileExists(r.path)) continue;
      const String what = r.path + " [" + r.section + "] " + r.name;
      if (ChangedSinceTheInstall(screen, r, "INI value " + what)) {
        kept_sections.insert(transaction::PathKey(r.path) + "|" + UpperCaseAZ(r.section));
        continue;
      }
      if (transaction::UndoRecord(services, r, {}))
        log.Write((r.existed ? "Restored INI value " : "Removed INI value ") + what);
      else
        Kept(screen, "INI value " + what, "it could not be written");
      if (!r.existed) added_sections.emplace(transaction::PathKey(r.path) + "|" + UpperCaseAZ(r.section), r);
      else kept_sections.insert(transaction::PathKey(r.path) + "|" + UpperCaseAZ(r.section));
    }
  }
  // A section the install added to a file goes once nothing is left in it; one the file had
  // before the install, empty, stays.
  for (const auto& [key, r] : added_sections) {
    if (kept_sections.count(key) || !services.profiles.GetKeyNames(r.path, r.section).empty()) continue;
    if (SectionWasThere(services.files, r.path, r.section)) continue;
    if (services.profiles.DeleteSection(r.path, r.section)) log.Write("Removed INI section " + r.path + " [" + r.section + "]");
  }
}

// A value the install replaced (another program's, or the user's) that someone changed after the
// install keeps what it holds now, as a replaced file does: putting back what it held before the
// install would lose the later change. Values the install added go whatever they hold.
bool UninstallRun::ChangedSinceTheInstall(ui::TDisplayScreen& screen, const transaction::Record& r, const String& what) {
  if (!r.existed || r.hash == 0) return false;
  try {
    if (transaction::ValueHash(screen.services(), r) == r.hash) return false;
  } catch (const Exception&) {
    return false;
  }
  Kept(screen, what, "it was changed after the install; the value it had before is not put back over it");
  return true;
}

// Whether the INI file held section before the install: its copy from then, in the backup
// folder, says so. Without the copy it did not, as far as the removal can tell.
bool UninstallRun::SectionWasThere(FileSystem& files, const String& file, const String& section) const {
  for (const transaction::Record& r : journal_->records) {
    if (r.change != transaction::Change::Copied || !SameTextAZ(r.path, file)) continue;
    try {
      for (const String& name : IniText(files.ReadWholeFile(r.backup)).SectionNames())
        if (SameTextAZ(name, section)) return true;
    } catch (const Exception&) {
    }
    return false;
  }
  return false;
}

bool UninstallRun::IsSharedUseCount(const transaction::Record& r) const {
  return r.change == transaction::Change::Value && shared_.count(transaction::PathKey(r.name)) &&
         SameTextAZ(r.path, install::kSharedDllsKey);
}

// Counted down by one, whichever of the programs sharing a file goes first; at zero (or at the
// uncounted use of the program that was there before) the count goes. Only a removal that is
// done counts down: one started again to finish would count this application's use twice, and
// take another program's use for it. done: this removal took away all the install made and the
// journal that records it.
void UninstallRun::CountDownSharedUses(ui::TDisplayScreen& screen, bool done) {
  if (!journal_) return;
  Services& services = screen.services();
  RunLog& log = screen.RunState().Log;
  for (auto it = journal_->records.rbegin(); it != journal_->records.rend(); ++it) {
    const transaction::Record& r = *it;
    if (!IsSharedUseCount(r)) continue;
    if (!done) {
      Kept(screen, "the shared use count of " + r.name, "the removal is not finished; it goes down when it is");
      continue;
    }
    const uint32_t others = OtherUses(screen, r.name);
    transaction::Record count_gone = r;
    count_gone.existed = false;
    try {
      if (others) {
        install::SetSharedUseCount(services.registry, r.name, others);
        log.Write("Counted down the shared use of " + r.name + " to " + std::to_string(others));
      } else if (transaction::UndoRecord(services, count_gone, {})) {
        log.Write("Removed the shared use count of " + r.name);
      } else {
        Kept(screen, "the shared use count of " + r.name, "it could not be written");
      }
    } catch (const Exception& e) {
      Kept(screen, "the shared use count of " + r.name, e.what());
    }
  }
}

// Once everything is removed, the backups nothing needs any more and the journal go, as
// installed files do: one that cannot be deleted keeps the removal to be started again.
void UninstallRun::RemoveJournalAndBackups(ui::TDisplayScreen& screen) {
  if (!journal_) return;
  FileSystem& files = screen.services().files;
  const String backups = journal_->header.backup_dir;
  for (const FindData& entry : files.FindFiles(backups + "*.*"))
    if (!(entry.attributes & faDirectory)) DeleteInstalledFile(screen, backups + entry.name);
  if (files.RemoveDirectory(ExcludeTrailingBackslash(backups)))
    screen.RunState().Log.Write("Removed folder " + ExcludeTrailingBackslash(backups));
  DeleteInstalledFile(screen, uninstall_dir_ + transaction::kKeptJournalName);
}

void UninstallRun::RemovalRun(ui::TDisplayScreen& screen) {
  Services& services = screen.services();
  not_removed_ = {};
  restored_ = {};
  StartPhase(screen, 0);
  const String w = UpperCaseAZ(GetWindowsDir(services.files));
  system_dirs_ = {w + "\\", w + "\\SYSTEM\\", w + "\\SYSTEM32\\", w + "\\FONTS\\"};
  screen.ProcessMessages();
  screen.Remove->SetEnabled(false);

  const RemovalScope scope = RemovalScope::Read(services, uninstall_dir_ + kUninstallLogName);
  yes_to_all_ = false;
  TRunState& state = screen.RunState();
  RunLog& log = state.Log;
  log.Write("Uninstalling \"" + uninstall_title_ + "\" from " + uninstall_dir_);
  state.RunCompleted = true;
  if (!scope.ReadError().empty() || !ReadJournal(screen)) {
    // Nothing is removed, and everything stays for a removal that can read the log.
    state.RunFailed = true;
    removal_done_ = false;
    Status(screen, "Unable to Read uninstaller.cfg!!");
    if (!scope.ReadError().empty()) log.Write("Stopped: " + scope.ReadError() + "; nothing was removed");
    screen.Remove->SetCaption("Close");
    screen.Remove->SetEnabled(true);
    screen.Close();
    return;
  }
  // The batch written before the log could be read (or not at all) would leave the folders the
  // install created above its own, or the program and its folder.
  if (!batch_ || !batch_from_read_log_) {
    if (batch_) services.files.DeleteFile(*batch_);
    batch_.reset();
    WriteBatch(screen, scope);
  }
  if (scope.files.empty()) {
    state.RunFailed = true;
    Status(screen, "Unable to Find uninstall.cfg!!");
    log.Write("Stopped: no uninstall log with files to remove in " + uninstall_dir_);
  } else {
    const int n = static_cast<int>(scope.files.size());
    screen.ProgressBar2->SetRange(0, 2 * n);
    RemoveFiles(screen, scope);
    PutBackMissing(screen);

    StartPhase(screen, 1);
    for (const String& key : scope.files) {
      const String dir = ExtractFilePath(key);
      Status(screen, "Removing " + dir);
      if (scope.WasCreated(dir)) RemoveFolder(screen, dir);
      screen.ProgressBar2->SetPosition(screen.ProgressBar2->Position() + 1);
      screen.ProcessMessages();
    }

    StartPhase(screen, 2);
    screen.ProcessMessages();
    for (const String& dir : scope.folders) {
      Status(screen, "Removing " + dir);
      if (scope.WasCreated(dir)) RemoveFolder(screen, dir);
    }

    StartPhase(screen, 3);
    screen.ProcessMessages();
    if (journal_) {
      RestoreValues(screen);
    } else {
      // Without the install's journal, which values it wrote is unknown: only keys it created
      // go whole.
      for (const String& path : scope.registry) {
        const bool created = std::any_of(scope.created_keys.begin(), scope.created_keys.end(),
                                          [&](const String& k) { return SameTextAZ(k, path); });
        if (!created)
          Kept(screen, "registry key " + path, "it was there before the install, which did not record its values");
        else if (EraseLoggedRegistryPath(services, path))
          log.Write("Removed registry key " + path);
        else
          Kept(screen, "registry key " + path, "too near its root to belong to one application");
      }
    }
    RemoveCreatedKeys(screen, scope);
  }

  screen.Remove->SetCaption("Close");
  screen.Remove->SetEnabled(true);
  screen.TextInfo2->SetCaption("All Files,Folders and Icons Removed");
  screen.ProcessMessages();

  const String work = screen.RunState().WorkDir;
  if (work.size() > 4) {
    // The program's own current directory would keep the installed directory in place.
    services.files.SetCurrentDirectory(ExtractFilePath(ExcludeTrailingBackslash(work)));
    Sweep(screen, scope, work);
  }
  // Installed files that could not be deleted (in use, access denied) keep the registration,
  // the uninstall log and the program, so that the removal can be started again to finish.
  // Files kept on purpose (answered No) do not.
  // Files the log names by paths this removal does not own stay too, and with them the entry.
  const std::vector<String>& unowned = scope.UnownedPaths();
  removal_done_ = not_removed_.Empty() && unowned.empty();
  bool journal_gone = false;
  if (removal_done_) {
    RemoveJournalAndBackups(screen);
    journal_gone = !not_removed_.Contains(uninstall_dir_ + transaction::kKeptJournalName);
  }
  // The kept journal is what has a removal started again count down once more: the uses go
  // down in the run that takes it away (or leaves it for Windows to delete at its next start).
  if (!scope.files.empty()) CountDownSharedUses(screen, journal_gone);
  if (removal_done_) {
    // The log goes last, before the entry: a log that would not go keeps the entry, so that
    // the removal can be started again to finish, instead of a folder no removal knows of.
    if (not_removed_.Empty()) DeleteInstalledFile(screen, uninstall_dir_ + kUninstallLogName);
    removal_done_ = not_removed_.Empty();
  }
  if (!removal_done_) {
    state.RunFailed = true;
    screen.TextInfo2->SetCaption("Not Everything Could Be Removed: Start Again Later");
    Kept(screen, "the Add/Remove entry, " + uninstall_dir_ + kUninstallLogName + " and setup.exe",
         !not_removed_.Empty() ? std::to_string(not_removed_.Size()) +
                                     " installed files could not be removed; start the removal again to finish it"
                               : "the uninstall log names " + std::to_string(unowned.size()) +
                                     " files by paths that are not full paths (" + unowned.front() +
                                     "), which the removal does not take; they were left in place");
  } else {
    EraseRegistration(screen);
  }
  // Parents the install created around what it used (C:\Apps of C:\Apps\Tool) are named by no
  // [Files] or [Folder] key; they go too once empty.
  for (const String& dir : scope.UnnamedCreatedFoldersDeepestFirst()) RemoveFolder(screen, dir);
  ReportKeptFolders(screen, scope);
  screen.Close();
}

}  // namespace trevosa::uninstall
