/*
 * Expands a segment set into the run's work folder while a small modal window shows the progress.
 * Showing the form starts a timer whose first tick runs ExpandPayload; the segment component then
 * calls back into the form, for segments to prompt for disks and copy the setup files, and for
 * files to redirect their paths. The outcome lands in the setup window's run state, shared with
 * this form: WorkDir, ExpandFailed and the log. Success and failure both close the form.
 */
#include "app/unzip_form.h"

#include "setup/window_routines.h"
#include "setup/work_dir.h"

namespace trevosa::app {

namespace {

// Segment numbers in file names have at least three digits: disk.001, disk.1000.
String PaddedNumber(uint16_t number) {
  String s = std::to_string(number);
  // The size test also guards the subtraction: for "1000", 3 - 4 would wrap to a huge unsigned
  // count.
  if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
  return s;
}

}  // namespace

// Members are built in declaration order, so the component gets owner_'s address before owner_
// exists and must not call through it while being constructed. The component and source_files_ use
// the same file source, so prompts, copies and expansion agree on what lies in SourceDir.
TUNZIP::TUNZIP(ui::TDisplayScreen& screen, AppendedSetupFiles* appended)
    : TForm("UNZIP"),
      SegCompEZ1(appended ? *appended : screen.services().files, screen.services().dialogs, &owner_),
      screen_(screen),
      state_(screen.RunState()),
      appended_(appended),
      source_files_(appended ? *appended : screen.services().files),
      owner_(*this) {
  BuildDesign();
}

TUNZIP::~TUNZIP() = default;

void TUNZIP::BuildDesign() {
  SetCaption(kUnzipCaption);
  SetBorderStyle(ui::TBorderStyle::bsDialog);
  SetColor(ui::clBtnFace);
  Font().SetName("MS Sans Serif");
  Font().SetColor(ui::clBlack);
  Font().SetHeight(-13);
  SetClientSize(339, 71);

  Label1 = &Add<ui::TLabel>("Label1");
  Label1->SetAutoSize(false);
  Label1->SetWordWrap(true);
  Label1->SetTransparent(true);
  Label1->Font().SetName("MS Sans Serif");
  Label1->Font().SetColor(ui::clBlack);
  Label1->Font().SetHeight(-11);
  Label1->SetBounds(16, 8, 313, 33);
  Label1->SetCaption(kUnzipLabel);

  ProgressBar1 = &Add<ui::TProgressBar>("ProgressBar1");
  ProgressBar1->SetBounds(16, 48, 313, 17);
  ProgressBar1->SetRange(0, 100);

  Timer1 = &AddTimer("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this] { Timer1Timer(); };

  SegCompEZ1.MakeDirectories = true;
  SegCompEZ1.ExceptionOnFileError = false;
  SegCompEZ1.Key = 0;
  SegCompEZ1.CheckSpaceBeforeExpand = false;
  SegCompEZ1.SetSegBaseName("disk");
  SegCompEZ1.SetSegDir("a:\\");
  SegCompEZ1.SegPopUp = false;
  SegCompEZ1.SetSegSize(1440000);
  SegCompEZ1.SetSegTmpDir("\\windows\\temp");
  SegCompEZ1.SegBuildMode = bmRecursive;
  SegCompEZ1.SegCompType = coLZH5;
  SegCompEZ1.SegMultiArc = true;
  SegCompEZ1.OnSegBefore = [this](TSegMode mode, const String& name, uint16_t number) {
    SegCompEZ1SegBefore(mode, name, number);
  };
  SegCompEZ1.OnCheckFile = [this](String& path, TCProcessMode mode) { SegCompEZ1CheckFile(path, mode); };

  SetUserMayClose(!state_.Switches.NoCancel());
  OnShow = [this] { FormShow(); };
  // Closing brings the setup window back into view first; this handler does not refuse a close.
  OnCloseQuery = [this](bool& can_close) {
    FormClose();
    can_close = true;
  };
}

void TUNZIP::FormShow() { Timer1->SetEnabled(true); }

void TUNZIP::Timer1Timer() {
  // Switched off first because ExpandPayload processes messages: another tick would start a second
  // expansion inside the running one.
  Timer1->SetEnabled(false);
  ExpandPayload();
}

void TUNZIP::FormClose() { screen_.SetVisible(true); }

void TUNZIP::ClearSegmentLists() {
  SegCompEZ1.ArcList.Clear();
  SegCompEZ1.SetSegSource(TStringList());
}

void TUNZIP::ExpandPayload() {
  ProcessMessages();
  state_.ExpandFailed = false;
  // The folders of this run replace the placeholders set in BuildDesign.
  SegCompEZ1.SetSegBaseName("disk");
  SegCompEZ1.SetSegDir(state_.SourceDir);
  SegCompEZ1.SetSegTmpDir(state_.TempDir);
  ClearSegmentLists();
  // Until the work folder is made, no folder is this run's to remove when the window goes.
  const String proposed = state_.WorkDir;
  state_.WorkDir.clear();
  try {
    // Inside the guard: damaged appended setup data, or a work directory that cannot be made,
    // is an expansion failure too.
    if (appended_) appended_->Load();
    SegCompEZ1.ForceDirectory(state_.TempDir);
    // The folder returned, not the proposal, becomes WorkDir. It must be set before Expand, whose
    // callbacks build their target paths from it.
    state_.WorkDir = CreateWorkDir(screen_.services().files, proposed);
    SegCompEZ1.SetTargetPath(state_.WorkDir);
    SegCompEZ1.Expand();
    // Must follow Expand: the configuration files reach WorkDir only when segment 1 comes up. An
    // exception here counts as a failed expansion too.
    screen_.LoadSetupConfig(state_.WorkDir);
    ProcessMessages();
    screen_.Repaint();
    ProcessMessages();
    ClearSegmentLists();
    state_.ExpandFailed = false;
    Close();
  } catch (const std::exception& e) {
    state_.Log.Write("Stopped: " + ErrorText(e));
    screen_.services().dialogs.MessageBox(kExpandErrorMessage, kUnzipCaption, MsgButtons::OK);
    ClearSegmentLists();
    Close();
    state_.ExpandFailed = true;
  }
}

void TUNZIP::SegCompEZ1SegBefore(TSegMode, const String&, uint16_t SegNumber) {
  const String number = PaddedNumber(SegNumber);
  ProcessMessages();
  FileSystem& files = source_files_;
  // SourceDir must end in a backslash, as none is added: "d:\set\" and segment 2 give
  // "d:\set\disk.002".
  const String expected = state_.SourceDir + SegCompEZ1.SegBaseName() + "." + number;
  // Two prompts at most; a segment still missing is left to the component's own box.
  for (int prompt = 0; prompt < 2 && !files.FileExists(expected); ++prompt)
    screen_.services().dialogs.MessageBox(
        "Please Insert Disk #" + std::to_string(SegNumber) + " into Floppy Drive.", kUnzipCaption,
        MsgButtons::OK);
  if (SegNumber == 1) {
    // The bar is reset before the copies because each of them already advances it.
    ProgressBar1->SetRange(0, state_.InstallFileList.Count() + 2);
    ProgressBar1->SetPosition(0);
    ProcessMessages();
    for (const char* name : {"setup.exe", "install.cfg", "finstall.cfg"}) CopyToWorkDir(name);
  }
  ProcessMessages();
}

void TUNZIP::CopyToWorkDir(const String& name) {
  CopyFileTo(source_files_, state_.SourceDir + name, state_.WorkDir);
  StepProgress();
}

void TUNZIP::StepProgress() {
  ProgressBar1->SetPosition(ProgressBar1->Position() + 1);
  ProcessMessages();
}

// Rewrites the path in place: "c:\tools\a.txt" with WorkDir "d:\w" becomes "d:\w\tools\a.txt". A
// path of two characters or fewer gives an empty rest.
void TUNZIP::SegCompEZ1CheckFile(String& filepath, TCProcessMode) {
  // The build machine's drive gives way to WorkDir; the rest of the path is kept. Template
  // directories come from the segment files, so the rest must not climb out of WorkDir.
  const String rest = filepath.size() > 2 ? filepath.substr(2) : String();
  TCompress::CheckStoredName(rest);
  filepath = state_.WorkDir + rest;
  StepProgress();
}

// The form lives on this stack frame, so the front end must be done with it when its ShowModal
// returns. Results survive in the screen's run state.
void UnzipExpander::ShowModal(ui::TDisplayScreen& screen) {
  TUNZIP unzip(screen, appended_);
  front_.ShowModal(unzip);
}

}  // namespace trevosa::app
