#include "install/install_run.h"

#include <optional>
#include <unordered_map>

#include "install/directories.h"
#include "install/registry_entries.h"
#include "install/shortcut_log.h"
#include "install/uninstall_log_sections.h"
#include "install/uninstall_registration.h"
#include "setup/routines.h"
#include "setup/window_routines.h"

namespace trevosa::install {

namespace {

// Copies of the setup program and both configuration files: the installed uninstaller.
const char* const kSetupFiles[] = {"Installation Directory,C:\\setup.exe",
                                   "Installation Directory,C:\\install.cfg",
                                   "Installation Directory,C:\\finstall.cfg"};

// How many failed files the Finished page names before it only counts the rest.
constexpr size_t kNamedFailures = 3;

// How a copy failed: why, and how far it got.
struct CopyFailure {
  String reason;
  bool source_unreadable = false;  // nothing was written
  bool partial = false;            // the destination was created: a partial file of ours
};

std::optional<CopyFailure> CopyInto(FileSystem& files, const String& source, const String& dir) {
  try {
    CopyFileTo(files, source, dir);
  } catch (const EFOpenError& e) {
    return CopyFailure{e.WithReason(), true, false};
  } catch (const EFCreateError& e) {
    return CopyFailure{e.WithReason(), false, false};
  } catch (const EOSError& e) {
    return CopyFailure{e.WithReason(), false, true};
  }
  return std::nullopt;
}

}  // namespace

TInstallRun::TInstallRun(ui::TDisplayScreen& screen, TShortcuts& desktop_prop)
    : screen_(screen),
      services_(screen.services()),
      state_(screen.RunState()),
      desktop_prop_(desktop_prop),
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
  OpenLog();
  try {
    EraseOldEntries(services_, state_.IniRegEntries, previous_.installed_files, *this);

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
    RegisterUninstall(services_,
                      {title_, install_dir_, state_.DisplayVersion, state_.Publisher, state_.DisplayIcon,
                       installed_bytes_},
                      *this);
    log_.Write(kNameSection, kTitleKey, title_);
    RecordOutcome(nullptr);
    log_.Close();
  } catch (const std::exception& e) {
    state_.RunFailed = true;
    const String error = e.what();
    try {
      RecordOutcome(&error);
      log_.Close();
    } catch (const std::exception&) {
      // The log itself is what failed: the first error is the one to report.
    }
    throw;
  }
  state_.RunCompleted = true;
  state_.RunFailed = !failed_.empty();
  SetStatus("Finished");
  ShowFailedFiles();
  try {
    screen_.Notebook1->SetPageIndex(ui::kFinishedPage);
  } catch (const std::exception&) {
    // The Finished page shows what it can; the installation itself is complete.
  }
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
  CreateDirectoryWithParents(services_.files, dir, [this](const String& created) {
    log_.Write(kCreatedFoldersSection, created);
    Note("Created folder " + created);
  });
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

// A file that cannot be copied does not stop the run: it is counted and named on the Finished
// page and in the log. A copy that failed after creating its destination leaves a partial file
// of ours, which the uninstaller must be able to remove.
void TInstallRun::InstallFile(const String& source, const String& dir, const String& target,
                              bool listed_later) {
  const String written = dir + ExtractFileName(source);
  if (const auto failure = CopyInto(services_.files, source, dir)) {
    // A line repeating a destination whose source this run already used is no failure.
    if (failure->source_unreadable && removed_sources_.Contains(source)) {
      Note("Skipped " + target + ": an earlier line installed it from the same file");
      return;
    }
    if (failure->partial) log_.Write(kInstalledFilesSection, written);
    FileNotInstalled(target, failure->reason);
    return;
  }
  log_.Write(kInstalledFilesSection, written);
  Note("Copied " + written + " (" + std::to_string(CountInstalled(written)) + " bytes)");
  if (failed_set_.Contains(target)) {
    failed_set_.Remove(target);
    std::erase_if(failed_, [&](const String& f) { return SameTextAZ(f, target); });
  }
  if (listed_later) {
    services_.files.DeleteFile(source);
    removed_sources_.Add(source);
  }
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

void TInstallRun::FileNotInstalled(const String& target, const String& reason) {
  Note("Not installed " + target + ": " + reason);
  if (failed_set_.Contains(target)) return;
  failed_.push_back(target);
  failed_set_.Add(target);
}

// The screen's pictures, for the installed uninstaller's screen; a failed copy is passed over.
// One that failed after creating its destination leaves a partial file of ours: it goes again,
// or, if it cannot, the log names it so that the removal takes it.
void TInstallRun::CopyPictures() {
  for (const String* picture : {&state_.LogoFile, &state_.BitmapFile}) {
    if (picture->empty()) continue;
    const String written = install_dir_ + ExtractFileName(state_.WorkDir + *picture);
    std::optional<CopyFailure> failure;
    try {
      failure = CopyInto(services_.files, state_.WorkDir + *picture, install_dir_);
    } catch (const Exception& e) {
      failure = CopyFailure{e.what()};
    }
    if (failure) {
      if (failure->partial && !services_.files.DeleteFile(written)) log_.Write(kInstalledFilesSection, written);
      Note("Not copied " + written + " (the screen's picture, for the uninstaller): " + failure->reason);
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
  desktop_prop_.OnShortcutSaved = [this](const String& link, bool saved) {
    Note((saved ? "Shortcut " : "Shortcut not saved ") + link + " -> " + desktop_prop_.RunProgram);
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

// An install that did not write everything says so in its log: [Name] Incomplete=1, each
// destination that could not be written in [Failed Files], and the text of an error that
// stopped the run as [Name] Error. The title is written then too, so that a later install of
// the same application recognises the log.
void TInstallRun::RecordOutcome(const String* error) {
  if (error) Note("Stopped: " + *error);
  if (!failed_.empty()) Note(std::to_string(failed_.size()) + " of the files could not be installed");
  for (const String& target : failed_) log_.Write(kFailedFilesSection, target);
  if (error) log_.Write(kNameSection, kTitleKey, title_);
  if (!failed_.empty() || error) log_.Write(kNameSection, kIncompleteKey, "1");
  if (error) log_.Write(kNameSection, kErrorKey, *error);
}

void TInstallRun::ShowFailedFiles() {
  if (failed_.empty()) return;
  ui::TPage& page = screen_.Notebook1->Page(ui::kFinishedPage);
  auto* label = dynamic_cast<ui::TLabel*>(page.Find(kFailedFilesLabel));
  if (!label) {
    label = &page.Add<ui::TLabel>(kFailedFilesLabel);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBounds(100, 148, 330, 40);
  }
  String text = std::to_string(failed_.size()) + (failed_.size() == 1 ? " file" : " files") +
                " could not be installed: ";
  for (size_t i = 0; i < failed_.size() && i < kNamedFailures; ++i)
    text += (i ? ", " : "") + ExtractFileName(failed_[i]);
  if (failed_.size() > kNamedFailures)
    text += " and " + std::to_string(failed_.size() - kNamedFailures) + " more (see uninstaller.cfg)";
  label->SetCaption(text + ".");
  label->SetVisible(true);
  screen_.RxLabel2->SetCaption("Installation Incomplete:");
}

}  // namespace trevosa::install
