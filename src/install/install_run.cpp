#include "install/install_run.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "install/directories.h"
#include "install/downgrade.h"
#include "install/file_placement.h"
#include "install/registry_entries.h"
#include "install/shared_files.h"
#include "install/shortcut_log.h"
#include "install/uninstall_registration.h"
#include "setup/per_user_limits.h"
#include "setup/routines.h"
#include "setup/shortcut_record.h"
#include "setup/uninstall_log_sections.h"
#include "setup/window_routines.h"

namespace trevosa::install {

namespace {

// Copies of the setup program and both configuration files: the installed uninstaller.
const char* const kSetupFiles[] = {"Installation Directory,C:\\setup.exe",
                                   "Installation Directory,C:\\install.cfg",
                                   "Installation Directory,C:\\finstall.cfg"};

// A newer version of the application is installed; nothing is done.
TREVOSA_EXCEPTION(EDowngradeRefused, Exception);
// A per-user install of a distribution that writes where only an administrator may; nothing is done.
TREVOSA_EXCEPTION(EPerUserRefused, Exception);
// A title the install could not register so that the removal finds it; nothing is done.
TREVOSA_EXCEPTION(ETitleRefused, Exception);
// A shortcut whose name or folder would put it somewhere else; nothing is done.
TREVOSA_EXCEPTION(EShortcutRefused, Exception);
// A line of the file list whose destination the journal could not record; nothing is done.
TREVOSA_EXCEPTION(EFileListRefused, Exception);

// The source is missing because an earlier line of the file list moved it into place already.
bool SourceGone(FileSystem& files, const String& source) { return !files.FileExists(source); }

// A value's identity across journals: "V|root\key|name" or "I|file|section|key".
String ValueTarget(const transaction::Record& r) {
  if (r.change == transaction::Change::Value) return String("V|") + RegRootName(r.root) + "\\" + r.path + "|" + r.name;
  if (r.change == transaction::Change::Ini) return "I|" + r.path + "|" + r.section + "|" + r.name;
  return "-";
}

// The first line of the file list whose destination is no plain full path: folder words such as
// ".." climb out of the folder the line's first word names, and the journal, which refuses such
// a path when it is read again, could then not give the removal back what the install replaced.
std::optional<String> FileListProblem(const TStringList& install_file_list, const String& install_dir,
                                      const String& windows_dir) {
  for (const auto& entry : install_file_list) {
    if (entry.text.empty()) continue;
    const String target = FileTarget(entry.text, install_dir, windows_dir);
    if (!transaction::IsPlainFullPath(target))
      return "the line \"" + entry.text + "\" of finstall.cfg would install a file as " + target +
             ", a path that climbs out of its folder or that Setup cannot record for the removal.";
  }
  return std::nullopt;
}

}  // namespace

TInstallRun::TInstallRun(ui::TDisplayScreen& screen, TShortcuts& desktop_prop, transaction::Transaction& txn)
    : screen_(screen),
      services_(screen.services()),
      state_(screen.RunState()),
      desktop_prop_(desktop_prop),
      txn_(txn),
      log_(screen.services().files) {}

void TInstallRun::Pump() { screen_.ProcessMessages(); }

void TInstallRun::Advance() { screen_.ProgressBar1->SetPosition(screen_.ProgressBar1->Position() + 1); }

void TInstallRun::SetStatus(const String& text) { screen_.Label2->SetCaption(text); }

void TInstallRun::Note(const String& text) { state_.Log.Write(text); }

void TInstallRun::TurnGreen(ui::TImage& image) {
  image.SetVisible(true);
  image.SetPicture(screen_.GreenImage->Picture());
}

void TInstallRun::InstallRun() {
  TurnGreen(*screen_.Image1);
  install_dir_ = screen_.GetInstallDir();
  if (install_dir_.empty() || install_dir_.back() != '\\') {
    install_dir_ += '\\';
    screen_.SetInstallDir(install_dir_);
  }
  windows_dir_ = GetWindowsDir(services_.files);
  title_ = screen_.TextInfo1->Caption();
  Note("Installing \"" + title_ + "\" into " + install_dir_);
  try {
    if (const auto problem = UnregistrableTitle(title_)) throw ETitleRefused(*problem);
    for (const auto& record : state_.DesktopEntries)
      if (const auto problem = ShortcutRecordProblem(record.text)) throw EShortcutRefused(*problem);
    if (const auto problem = FileListProblem(state_.InstallFileList, install_dir_, windows_dir_))
      throw EFileListRefused("Setup cannot install \"" + title_ + "\": " + *problem);
    if (!state_.Switches.allow_downgrade)
      if (const auto refusal =
              DowngradeRefusal(services_.registry, title_, state_.DisplayVersion, RegistrationRoot(state_.Scope)))
        throw EDowngradeRefused(*refusal);
    if (state_.Scope == InstallScope::User)
      if (const auto problem = PerUserProblem(state_.InstallFileList, state_.IniRegEntries, windows_dir_))
        throw EPerUserRefused("Setup cannot install \"" + title_ + "\" for the current user alone: it " + *problem +
                              ", which only an administrator may change.");
    txn_.Begin(title_, install_dir_, {state_.WorkDir});
    OpenLog();
    EraseOldEntries(services_, state_.IniRegEntries, previous_, *this);

    screen_.ProgressBar1->SetRange(0, 2 * state_.TargetDirList.Count() + state_.DesktopEntries.Count() +
                                          state_.IniRegEntries.Count() + state_.AutoexecLines.Count());
    screen_.ProgressBar1->SetPosition(0);

    for (const char* line : kSetupFiles) state_.InstallFileList.Add(line);
    BuildFileTargets(state_, screen_, windows_dir_);
    system_dirs_ = {windows_dir_ + "\\", windows_dir_ + "\\System\\", windows_dir_ + "\\System32\\",
                    windows_dir_ + "\\Fonts\\"};
    CopyFiles();
    log_.Write(kFilesSection, install_dir_ + "*.*");
    CopyPictures();
    log_.Flush();

    TurnGreen(*screen_.StepMark[0]);
    Pump();
    SetStatus("Creating Folders");
    Pump();
    ShortcutPhase();
    log_.Flush();

    TurnGreen(*screen_.StepMark[1]);
    WriteIniRegEntries(services_, state_.IniRegEntries, log_, *this);
    if (!RegisterUninstall(services_,
                           {title_, install_dir_, state_.DisplayVersion, state_.Publisher, state_.DisplayIcon,
                            installed_bytes_, state_.Scope},
                           *this))
      throw ERegistryException("Failed to create key " + RegistrationKeyName(title_, state_.Scope));
    log_.Write(kNameSection, kTitleKey, title_);
    if (state_.Scope == InstallScope::User) log_.Write(kNameSection, kScopeKey, kUserScope);
    log_.Close();
    CommitInstall();
  } catch (const std::exception& e) {
    state_.RunFailed = true;
    const String error = ErrorText(e);
    Note("Stopped: " + error);
    if (!txn_.Active()) throw Exception(error);  // nothing was changed
    const std::vector<String> left = txn_.Rollback();
    if (left.empty()) {
      Note("Undone: every change of the run");
      throw Exception(error + kUndoneText);
    }
    for (const String& what : left) Note("Not undone yet: " + what);
    throw Exception(error + "\r\rSetup could not undo every change it had made (" + left.front() +
                    "); it finishes that when it is next started.");
  }
  state_.RunCompleted = true;
  SetStatus("Finished");
  try {
    screen_.Notebook1->SetPageIndex(ui::kFinishedPage);
  } catch (const std::exception&) {
    // The Finished page shows what it can; the installation itself is complete.
  }
}

// What the removal needs: the run's own records, except the backups of files an earlier
// install of this application wrote (they were its own, not someone else's), and the earlier
// install's records, which know what was there before it.
void TInstallRun::CommitInstall() {
  PathSet retired;
  const size_t run_records = txn_.Records().size();
  RetireEarlierInstall(retired);
  std::vector<transaction::Record> kept;
  std::vector<String> superseded;
  std::vector<transaction::Record> put_back;  // originals of retired files
  for (size_t i = 0; i < txn_.Records().size(); ++i) {
    const transaction::Record& r = txn_.Records()[i];
    // What the retiring changed is the earlier install's own: nothing to restore later.
    if (i >= run_records) {
      if (r.change == transaction::Change::Replaced) superseded.push_back(r.backup);
      continue;
    }
    if (r.change == transaction::Change::Replaced && previous_.installed_files.Contains(r.path)) {
      superseded.push_back(r.backup);
      continue;
    }
    kept.push_back(r);
  }
  if (previous_.journal) {
    // A backup of the earlier install that was lost left its name free, and this run may have
    // given the name to a backup of its own: that file is not the earlier install's original.
    std::unordered_set<String> own_backups;
    for (const transaction::Record& r : txn_.Records())
      if (!r.backup.empty()) own_backups.insert(transaction::PathKey(r.backup));
    auto same_target = [](const transaction::Record& a, const transaction::Record& b) {
      return a.change == b.change && a.root == b.root && SameTextAZ(a.path, b.path) &&
             SameTextAZ(a.section, b.section) && SameTextAZ(a.name, b.name);
    };
    for (const transaction::Record& earlier : previous_.journal->records) {
      const bool backup = earlier.change == transaction::Change::Replaced || earlier.change == transaction::Change::Copied;
      if (backup && (own_backups.count(transaction::PathKey(earlier.backup)) ||
                     !services_.files.FileExists(earlier.backup)))
        continue;
      if (retired.Contains(earlier.path) || retired.Contains(ValueTarget(earlier))) {
        if (earlier.change == transaction::Change::Replaced) put_back.push_back(earlier);
        continue;
      }
      // A file the earlier install created stays the install's own when this run left it as it
      // was: without the record the removal would take it for one that was there before.
      if (earlier.change == transaction::Change::File) {
        const bool recorded_now = std::any_of(kept.begin(), kept.end(), [&](const transaction::Record& r) {
          return SameTextAZ(r.path, earlier.path) && r.change != transaction::Change::Value &&
                 r.change != transaction::Change::Ini;
        });
        if (!recorded_now) kept.push_back(earlier);
        continue;
      }
      if (!backup && earlier.change != transaction::Change::Value && earlier.change != transaction::Change::Ini) continue;
      for (auto it = kept.begin(); it != kept.end();) {
        const bool replaces = backup ? (it->change == transaction::Change::Replaced || it->change == transaction::Change::Copied) &&
                                           SameTextAZ(it->path, earlier.path)
                                     : same_target(*it, earlier);
        if (!replaces) {
          ++it;
          continue;
        }
        if (!it->backup.empty()) superseded.push_back(it->backup);
        it = kept.erase(it);
      }
      kept.push_back(earlier);
    }
  }
  // A copy goes into the original's place, and the original stays in the backup folder until
  // the commit: undone, the earlier install's file comes back over the copy, and the original
  // is still there for the earlier install's removal. One that cannot be put back ends the run.
  for (const transaction::Record& r : put_back) {
    if (services_.files.GetAttributes(r.path)) continue;
    CopyFileAs(services_.files, r.backup, r.path);
    superseded.push_back(r.backup);
    Note("Put back " + r.path + ": the earlier install had replaced it with a file this one no longer has");
  }
  txn_.Commit(std::move(kept));
  for (const String& backup : superseded) services_.files.DeleteFile(backup);
}

// Once this install has everything in place, what only the earlier install of this application
// had goes: its files this run did not write, and the registry and INI values it wrote that this
// run did not. Through the journal, so that a failure before the commit brings them back.
void TInstallRun::RetireEarlierInstall(PathSet& retired) {
  for (const String& path : previous_.installed_file_list) {
    if (log_.Contains(kInstalledFilesSection, path) || !services_.files.FileExists(path)) continue;
    if (RetireSharedUse(path, retired)) continue;
    services_.files.SetAttributes(path, faNormal);
    if (!services_.files.DeleteFile(path))
      throw EInOutError("Cannot delete " + path + ", a file of the earlier install", services_.files.LastError());
    retired.Add(path);
    Note("Removed " + path + ": only the earlier install had it");
  }
  if (!previous_.journal) return;
  PathSet written;
  for (const transaction::Record& r : txn_.Records()) written.Add(ValueTarget(r));
  for (const transaction::Record& r : previous_.journal->records) {
    if (r.change != transaction::Change::Value && r.change != transaction::Change::Ini) continue;
    const String target = ValueTarget(r);
    if (written.Contains(target) || retired.Contains(target)) continue;
    if (r.change == transaction::Change::Value &&
        (SameTextAZ(r.path, kSharedDllsKey) || StartsWith(UpperCaseAZ(r.path), UpperCaseAZ(kUninstallKey + 1))))
      continue;
    if (!transaction::UndoRecord(services_, r, {}))
      throw EInOutError("Cannot take back " + target + ", written by the earlier install", OsError::Other);
    retired.Add(target);
    Note("Took back " + target + ": only the earlier install wrote it");
  }
}

// A shared file the earlier install counted and this run no longer installs: the earlier
// install's use is no longer counted, as its removal would count it down. The file stays while
// other programs use it, or when it is the file of the program that had it there without a count
// before the earlier install; otherwise it goes (and a file it had replaced comes back once
// committed). True when the file stays.
bool TInstallRun::RetireSharedUse(const String& path, PathSet& retired) {
  // Only the files of the shared folders have their use counted: no need to look for the others.
  if (!previous_.journal || !IsSharedDir(ExtractFilePath(path))) return false;
  const transaction::Record* count = nullptr;
  bool created = false, replaced = false;
  for (const transaction::Record& r : previous_.journal->records) {
    if (!SameTextAZ(r.path, path) && !SameTextAZ(r.name, path)) continue;
    if (r.change == transaction::Change::Value && r.root == RegRoot::LocalMachine && SameTextAZ(r.path, kSharedDllsKey))
      count = &r;
    else if (r.change == transaction::Change::File && SameTextAZ(r.path, path))
      created = true;
    else if (r.change == transaction::Change::Replaced && SameTextAZ(r.path, path))
      replaced = services_.files.FileExists(r.backup);
  }
  if (!count) return false;
  const uint32_t now = SharedUseCount(services_.registry, path).value_or(1);
  const uint32_t after = now > 0 ? now - 1 : 0;
  // Found there without a count: used once, by the program that put it there.
  const bool found_uncounted = !count->existed && !created;
  const uint32_t others = found_uncounted && after <= 1 ? 0 : after;
  retired.Add(ValueTarget(*count));
  if (others) {
    SetSharedUseCount(services_.registry, path, others);
    retired.Add(path);
    Note("Kept " + path + ": only the earlier install had it, and " + std::to_string(others) +
         " other programs still use it (SharedDLLs)");
    return true;
  }
  transaction::Record count_gone = *count;
  count_gone.existed = false;
  if (!transaction::UndoRecord(services_, count_gone, {}))
    throw EInOutError("Cannot take back the shared use count of " + path + ", written by the earlier install",
                      OsError::Other);
  if (!found_uncounted || replaced) return false;
  retired.Add(path);
  Note("Kept " + path + ": only the earlier install had it, and the program that put it there before still uses it");
  return true;
}

// The log is created fresh: an older one in the installation directory is deleted, not
// extended. What it says about an earlier install of this application is read first.
void TInstallRun::OpenLog() {
  const String path = install_dir_ + kUninstallLogName;
  previous_ = ReadPreviousInstall(services_.files, path, title_);
  if (services_.files.FileExists(path)) services_.files.DeleteFile(path);
  log_.Open(path);
  log_.Write(kInstalledFilesSection, path);
  for (const String& dir : previous_.created_folders) log_.Write(kCreatedFoldersSection, dir);
  for (const String& key : previous_.created_keys) log_.Write(kCreatedKeysSection, key);
}

void TInstallRun::CreateDirectory(const String& dir) {
  if (made_dirs_.Contains(dir)) return;
  const bool made = CreateDirectoryWithParents(services_.files, dir, [this](const String& created) {
    fresh_dirs_.Add(IncludeTrailingBackslash(created));
    log_.Write(kCreatedFoldersSection, created);
    Note("Created folder " + created);
  });
  // A folder of the file list that could not be made would leave the application without it.
  if (!made) throw EInOutError("Unable to create directory " + dir, services_.files.LastError());
  made_dirs_.Add(dir);
}

bool TInstallRun::IsSystemDir(const String& dir) const {
  for (const String& system : system_dirs_)
    if (dir == system) return true;
  return false;
}

void TInstallRun::CopyFiles() {
  const TStringList& targets = state_.TargetDirList;
  // Where each destination occurs last, so that "listed again later" costs no scan per file.
  std::unordered_map<String, int> last_index;
  for (int i = 0; i < targets.Count(); ++i) last_index[targets.Get(i)] = i;

  for (int i = 0; i < targets.Count(); ++i) {
    const String& source = state_.SourceFileList.Get(i);
    const String& target = targets.Get(i);
    const size_t slash = target.rfind('\\');
    const String dir = slash == String::npos ? String() : target.substr(0, slash + 1);
    const String name = target.substr(dir.size());
    Advance();
    if (!name.empty()) {
      screen_.Dest1->SetCaption("Installing : " + name);
      Pump();
      CreateDirectory(dir);
      log_.Write(kFilesSection, IsSystemDir(dir) ? target : dir + "*.*");
      InstallFile(source, dir, target, last_index[target] > i);
    } else {
      screen_.Dest1->SetCaption("Creating Directories .. ");
      Pump();
      CreateDirectory(dir);
      if (!IsSystemDir(dir)) {
        log_.Write(kFolderSection, dir);
        log_.Write(kFilesSection, dir + "*.*");
      }
    }
  }
}

// A file that cannot be copied ends the run. A destination that already holds the same bytes,
// or a file of the same or a higher version, keeps it; unless an earlier install of this
// application wrote it, it is not this install's file and the removal leaves it. Files of the
// Windows and system directories have their use counted, kept ones too: the removal counts
// down and deletes the file when no program uses it any more.
void TInstallRun::InstallFile(const String& source, const String& dir, const String& target, bool listed_later) {
  const String written = dir + ExtractFileName(source);
  if (SourceGone(services_.files, source) && removed_sources_.Contains(source)) {
    // A line repeating a destination whose source this run already used.
    Note("Skipped " + target + ": an earlier line installed it from the same file");
    return;
  }
  const bool ours_before = previous_.installed_files.Contains(written);
  // In a folder this run made there is nothing it did not write itself: no need to ask.
  const bool surely_new = fresh_dirs_.Contains(dir) && !counted_.Contains(written);
  const bool was_there = !ours_before && !surely_new && services_.files.GetAttributes(written).has_value();
  const Placement placement = surely_new ? Placement{} : PlaceOver(services_.files, source, written);
  if (!placement.write) {
    Note(placement.note);
    if (ours_before || IsSharedDir(dir)) {
      log_.Write(kInstalledFilesSection, written);
      CountInstalled(written);
    }
  } else {
    const bool at_restart = CopyOrReplaceAtRestart(services_, source, written);
    log_.Write(kInstalledFilesSection, written);
    if (at_restart) {
      state_.RestartNeeded = true;
      Note("In use: " + written + "; the new file (" + std::to_string(CountInstalled(WaitingName(written))) +
           " bytes) takes its place when Windows restarts");
    } else {
      Note("Copied " + written + " (" + std::to_string(CountInstalled(written)) + " bytes)");
    }
  }
  // A per-user install never gets here with a shared file (PerUserProblem); it would have no
  // right to count one either.
  if (state_.Scope == InstallScope::Machine && IsSharedDir(dir) && !CountedBefore(written))
    Note("Shared use of " + written + " counted: " + std::to_string(CountSharedUse(services_.registry, written, was_there)));
  if (listed_later) {
    services_.files.DeleteFile(source);
    removed_sources_.Add(source);
  }
}

bool TInstallRun::IsSharedDir(const String& dir) const {
  for (const char* sub : {"\\", "\\System\\", "\\System32\\"})
    if (SameTextAZ(dir, windows_dir_ + sub)) return true;
  return false;
}

// An earlier install of this application counted its use already.
bool TInstallRun::CountedBefore(const String& path) const {
  if (!previous_.journal) return false;
  for (const transaction::Record& r : previous_.journal->records)
    if (r.change == transaction::Change::Value && r.root == RegRoot::LocalMachine && SameTextAZ(r.path, kSharedDllsKey) &&
        SameTextAZ(r.name, path))
      return true;
  return false;
}

// For the size the list of installed programs shows; a destination written twice counts once,
// with the size it had first. Gives the file's size now.
int64_t TInstallRun::CountInstalled(const String& path) {
  const std::vector<FindData> found = services_.files.FindFiles(path);
  const int64_t size = found.size() == 1 ? found.front().size : 0;
  if (counted_.Contains(path)) return size;
  counted_.Add(path);
  installed_bytes_ += static_cast<uint64_t>(size);
  return size;
}

// The screen's pictures, for the installed uninstaller's screen; a failed copy is passed over.
void TInstallRun::CopyPictures() {
  for (const String* picture : {&state_.LogoFile, &state_.BitmapFile}) {
    if (picture->empty()) continue;
    const String written = install_dir_ + ExtractFileName(state_.WorkDir + *picture);
    try {
      CopyFileTo(services_.files, state_.WorkDir + *picture, install_dir_);
    } catch (const Exception& e) {
      // Once the copy has created its destination, what it left is a partial file of ours.
      if (!dynamic_cast<const EFOpenError*>(&e)) services_.files.DeleteFile(written);
      Note("Not copied " + written + " (the screen's picture, for the uninstaller): " + ErrorText(e));
      continue;
    }
    log_.Write(kInstalledFilesSection, written);
    Note("Copied " + written + " (" + std::to_string(CountInstalled(written)) + " bytes)");
  }
}

void TInstallRun::ShortcutPhase() {
  struct Hooks {
    TShortcuts& shortcuts;
    ~Hooks() {
      shortcuts.OnFolderCreated = nullptr;
      shortcuts.OnShortcutFile = nullptr;
      shortcuts.OnShortcutSaved = nullptr;
    }
  } hooks{desktop_prop_};
  desktop_prop_.OnFolderCreated = [this](const String& dir) {
    log_.Write(kCreatedFoldersSection, dir);
    Note("Created folder " + dir);
  };
  desktop_prop_.OnShortcutFile = [this](const String& link) { log_.Write(kInstalledFilesSection, link); };
  // A shortcut that cannot be written ends the run: an install that reports success must have
  // given the user the way to start the application.
  desktop_prop_.OnShortcutSaved = [this](const String& link, bool saved) {
    if (!saved) throw EInOutError("Cannot create the shortcut " + link, OsError::Other);
    Note("Shortcut " + link + " -> " + desktop_prop_.RunProgram);
  };

  const ShellFolders g = ShellFolders::Of(services_);
  folder_chain_.Clear();
  for (int k = 0; k < state_.DesktopEntries.Count(); ++k) {
    Advance();
    Pump();
    PrepareShortcut(state_.DesktopEntries.Get(k), k);
    ExtendFolderChain(folder_chain_, desktop_prop_.Folder);
    LogShortcutRecord(log_, folder_chain_, desktop_prop_, g);
    screen_.Label1->SetCaption("Folders: " + desktop_prop_.ProgramName);
    desktop_prop_.CreateShortcuts();
    Pump();
  }
}

// Record k's fields, with the choices of the shortcut page: rows 3k, 3k+1 and 3k+2 of the
// list are its Start menu, desktop and Quick Launch shortcuts.
void TInstallRun::PrepareShortcut(const String& record, int k) {
  TShortcuts& p = desktop_prop_;
  p.FolderDesktop = screen_.CheckBox2->Checked();
  p.FolderStartMenu = screen_.CheckBox1->Checked();
  String rest = record;
  p.ProgramName = SplitFirst(rest, ',');
  p.RunProgram = ExpandPathTokens(SplitFirst(rest, ','), install_dir_, windows_dir_);
  auto row_checked = [this](int row) {
    return row < screen_.ListView1->Count() && screen_.ListView1->Item(row).checked;
  };
  p.StartMenu = row_checked(3 * k);
  p.Desktop = row_checked(3 * k + 1);
  p.QuickLaunch = row_checked(3 * k + 2);
  for (int field = 3; field <= 6; ++field) SplitFirst(rest, ',');
  p.Folder = SplitFirst(rest, ',');
  const String icon = ExtractFileName(SplitFirst(rest, ','));
  p.IconFile = icon.empty() ? String() : install_dir_ + icon;
}

}  // namespace trevosa::install
