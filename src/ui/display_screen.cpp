// Creation, start and closing of the setup window.
#include "ui/display_screen.h"

#include "setup/setup_lock.h"
#include "setup/window_routines.h"

namespace trevosa::ui {

// The order matters: AttachHandlers and FormCreate dereference controls that BuildDesign creates.
TDisplayScreen::TDisplayScreen(Services& services, const StartInfo& start)
    : TForm("DisplayScreen"), services_(services), start_(start) {
  state_.UninstallMode = start.uninstall_mode;
  state_.StartDir = start.start_dir;
  BuildDesign();
  AttachHandlers();
  FormCreate();
}

TDisplayScreen::~TDisplayScreen() = default;

void TDisplayScreen::AttachHandlers() {
  OnResize = [this] { FormResize(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };
  Timer1->OnTimer = [this] { Timer1Timer(); };
  Notebook1->OnPageChanged = [this] { Notebook1PageChanged(); };
  // A click's handler lets window messages through as it works (the next page is made, the
  // install runs, the finish actions run), with the button still there: the second click of a
  // double click would move on from a page the first one has already left (Install going to
  // Finished without installing), or finish twice. The buttons that move on act one click at
  // a time; the Cancel buttons stay usable.
  auto one_at_a_time = [this](void (TDisplayScreen::*handler)()) {
    return [this, handler] {
      if (wizard_click_running_) return;
      wizard_click_running_ = true;
      struct Done {
        bool& running;
        ~Done() { running = false; }
      } done{wizard_click_running_};
      (this->*handler)();
    };
  };
  Next1->OnClick = one_at_a_time(&TDisplayScreen::Next1Click);
  Back1->OnClick = one_at_a_time(&TDisplayScreen::Back1Click);
  Cancel1->OnClick = [this] { Cancel1Click(); };
  decline->OnClick = [this] { declineClick(); };
  Accept->OnClick = one_at_a_time(&TDisplayScreen::acceptClick);
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  Finished1->OnClick = one_at_a_time(&TDisplayScreen::Finished1Click);
  Remove->OnClick = [this] { removeClick(); };
}

String TDisplayScreen::GetInstallDir() const { return Main_Dir->Text(); }

void TDisplayScreen::SetInstallDir(const String& dir) { Main_Dir->SetText(dir); }

String TDisplayScreen::WindowsDir() { return GetWindowsDir(services_.files); }

void TDisplayScreen::FormCreate() {
  // Pending-step marks beside the step labels of the install and uninstaller pages.
  TLabel* const steps[6] = {Label1, Label2, Start1, Start2, Start3, Start4};
  for (int i = 0; i < 6; ++i) {
    // The mark goes on its label's own page, so the first two land on the install page and the
    // other four on the uninstaller page.
    TControl& page = *steps[i]->Parent();
    TImage& mark = page.Add<TImage>("StepMark" + std::to_string(i + 1));
    mark.SetAutoSize(true);
    mark.SetTransparent(true);
    // Auto-size is already on, so taking the picture sizes the mark to 16 x 16. The next line
    // reads that size back and only moves the mark to the left of its label.
    mark.SetPicture(Image1->Picture());
    mark.SetBounds(8, steps[i]->Top(), mark.Width(), mark.Height());
    StepMark[static_cast<size_t>(i)] = &mark;
  }

  LicenseMemo = &Notebook1->Page(kLicensePage).Add<TMemo>("LicenseMemo");
  LicenseMemo->SetBounds(8, 30, 415, 155);
  LicenseMemo->SetWordWrap(false);
  LicenseMemo->SetReadOnly(true);

  Label14->SetCaption(kWelcomeText);
  Label15->SetCaption("");
  Label16->SetCaption("");

  ListView1->SetUsesSystemSmallIcons(true);

  SetupScreen->SetAlign(TAlign::alClient);
  Notebook1->SetAlign(TAlign::alClient);

  // The uninstall directory is whatever directory is current when the window is created.
  uninstall_dir_ = services_.files.GetCurrentDirectory();
  InitRunState(state_, services_.files, services_.clock, start_.args);
  state_.Switches = start_.switches;
  state_.Scope = start_.scope;
  if (state_.Switches.NoCancel()) {
    // Both cancel buttons go dead, and the form is told separately that the user may not close it.
    for (TButton* cancel : {Cancel1, BitBtn1}) cancel->SetEnabled(false);
    SetUserMayClose(false);
  }
}

// In install mode the timer tick clears form_show_attached_, so a later show does nothing. In
// uninstall mode the timer is not started and the flag stays set. Install work begins only when
// the timer fires, not during the show itself.
void TDisplayScreen::FormShow() {
  if (!form_show_attached_) return;
  if (state_.UninstallMode) {
    if (uninstall_preparation_) uninstall_preparation_->Prepare(*this);
    if (state_.Switches.Unattended()) PassPagesUnattended();
  } else {
    Timer1->SetEnabled(true);
  }
}

void TDisplayScreen::Timer1Timer() {
  // Stopped first so that this start sequence runs once, even if the modal expander run outlasts
  // the interval.
  Timer1->SetEnabled(false);
  form_show_attached_ = false;
  if (expander_run_) expander_run_->ShowModal(*this);
  Wizard->SetVisible(true);
  Repaint();
  // The application's title is known once the configuration is loaded.
  if (state_.ExpandFailed || !ClaimSetupOf(services_, state_, TextInfo1->Caption())) {
    Close();
    return;
  }
  LogoImage->SetAnimate(true);

  LicenseMemo->Lines().Clear();
  // Stays true unless the file is found and read to the end; the flag is cleared only after
  // ReadWholeFile has returned.
  no_license_ = true;
  Repaint();
  // WorkDir is joined without a separator, so it must already end in one.
  const String license = state_.WorkDir + "license.txt";
  if (services_.files.FileExists(license)) {
    try {
      LicenseMemo->Lines().SetText(services_.files.ReadWholeFile(license));
      no_license_ = false;
    } catch (const Exception&) {
      // A licence that cannot be read is treated as none.
      LicenseMemo->Lines().Clear();
    }
  }

  LicenseMemo->LinesChanged();

  // The restart option selects the welcome page as the start; otherwise the wizard opens at the
  // licence. The choice is kept for FirstPage().
  first_page_ = state_.RestartOption ? kWelcomePage : kLicensePage;
  Notebook1->SetPageIndex(first_page_);
  Notebook1PageChanged();
  // Comes last because the unattended run needs the licence state and the first page to be
  // settled.
  if (state_.Switches.Unattended()) PassPagesUnattended();
}

void TDisplayScreen::FormCloseQuery(bool& can_close) {
  // No wizard step may start while the window goes away.
  Notebook1->OnPageChanged = nullptr;
  for (TButton* b : {Next1, Back1, Cancel1, decline, Accept}) b->OnClick = nullptr;
  SetWindowState(TWindowState::wsMinimized);
  // This handler does not veto a close; it only detaches the wizard's handlers and minimizes the
  // window.
  can_close = true;
}

void TDisplayScreen::FormDestroy() {
  if (destroyed_) return;
  // Set before the work, so a repeated or nested call returns at once. An exception from freeing
  // the lists is swallowed below, so the cleanup seam still gets its turn.
  destroyed_ = true;
  LicenseMemo->Lines().Clear();
  try {
    FreeRunLists(state_);
  } catch (const Exception&) {
    // Nothing can be reported while the window goes away.
  }
  if (cleanup_) cleanup_->FormDestroy(*this);
}

void TDisplayScreen::Finished1Click() {
  // Without a runner set, the button does nothing; the same holds for Remove and its preparer.
  if (install_run_) install_run_->Finish(*this);
}

void TDisplayScreen::removeClick() {
  if (uninstall_preparation_) uninstall_preparation_->Remove(*this);
}

void TDisplayScreen::Cancel1Click() { Close(); }
void TDisplayScreen::declineClick() { Close(); }
void TDisplayScreen::BitBtn1Click() { Close(); }

}  // namespace trevosa::ui
