// The wizard's page flow and the shortcut list with its summary.
#include "setup/earlier_install.h"
#include "setup/install_dir_check.h"
#include "setup/routines.h"
#include "setup/window_routines.h"
#include "ui/display_screen.h"

namespace trevosa::ui {

namespace {

const char kDirectoryCaption[] = "Destination Directory";

// A subfolder counts as much as a file: the first entry other than "." and ".." settles it. A
// folder that does not exist holds nothing.
bool HoldsFiles(FileSystem& files, const String& dir) {
  if (!files.DirectoryExists(dir)) return false;
  for (const FindData& entry : files.FindFiles(IncludeTrailingBackslash(dir) + "*.*"))
    if (entry.name != "." && entry.name != "..") return true;
  return false;
}

}  // namespace

// Keeps the wizard's size, so a new size must be set before the call. In a 1024 by 768 screen a
// 440 by 230 wizard lands at left 512 - 220 = 292 and top 384 - 115 = 269.
void TDisplayScreen::CentreWizard() {
  Wizard->SetBounds(Width() / 2 - Wizard->Width() / 2, Height() / 2 - Wizard->Height() / 2,
                    Wizard->Width(), Wizard->Height());
}

// Puts the buttons back to the plain Back and Next pair first, so that nothing the license page
// showed carries over; the page's case then changes what differs.
void TDisplayScreen::Notebook1PageChanged() {
  auto reset_bar = [this] {
    Back1->SetVisible(true);
    Next1->SetVisible(true);
    decline->SetVisible(false);
    Accept->SetVisible(false);
  };
  reset_bar();
  ProcessMessages();
  switch (Notebook1->PageIndex()) {
    case kLicensePage:
      Next1->SetCaption("&Next >>");
      decline->SetVisible(true);
      Accept->SetVisible(true);
      Next1->SetVisible(false);
      if (no_license_) {
        // With no license to show, the notebook moves straight on. The bar is reset again because
        // this case has just hidden Next1 and shown the license buttons.
        Notebook1->SetPageIndex(kDirectoryPage);
        reset_bar();
      }
      break;
    case kShortcutPage:
      BuildShortcutSummary();
      Next1->SetCaption("&Next >>");
      break;
    case kSummaryPage:
      Next1->SetCaption("&Install");
      break;
    case kInstallPage:
      Panel1->SetVisible(false);
      Wizard->SetBounds(Wizard->Left(), Wizard->Top(), 300, 105);
      Image1->SetVisible(true);
      StepMark[0]->SetVisible(true);
      StepMark[1]->SetVisible(true);
      // The size is set first, since both coordinates depend on it. With a screen width of 1024
      // and TextInfo4 at 700, left is 512 - 150 = 362 and top is 700 - (105 + 15) = 580.
      Wizard->SetBounds(Width() / 2 - Wizard->Width() / 2,
                        TextInfo4->Top() - (Wizard->Height() + 15), Wizard->Width(), Wizard->Height());
      // The install run works inside this handler, so the new layout is brought to the screen
      // before it starts.
      ProcessMessages();
      Repaint();
      if (install_run_) install_run_->Run(*this);
      break;
    case kFinishedPage:
      RxLabel3->SetCaption(TextInfo1->Caption());
      // A file in use waits for the restart: the restart is offered first.
      if (state_.RestartNeeded) {
        reboot->SetVisible(true);
        reboot->SetChecked(true);
      }
      LaunchIt->SetCaption(ExpandPathTokens(state_.LaunchApplication, GetInstallDir(), WindowsDir()));
      Panel1->SetVisible(false);
      Wizard->SetBounds(Wizard->Left(), Wizard->Top(), 440, 230);
      CentreWizard();
      ProcessMessages();
      Repaint();
      break;
    case kUninstallerPage:
      Panel1->SetVisible(false);
      Wizard->SetBounds(Wizard->Left(), Wizard->Top(), 335, 125);
      CentreWizard();
      ProcessMessages();
      Repaint();
      break;
    default:
      break;
  }
  if (Notebook1->PageIndex() == first_page_) Back1->SetVisible(false);
}

void TDisplayScreen::Next1Click() {
  const int page = Notebook1->PageIndex();
  if (page == kUninstallerPage) return;
  if (page == kDirectoryPage) {
    // From here on the directory is only ever in its normal form (a closing backslash, as the
    // install run writes it back, is kept).
    const String typed = Trim(GetInstallDir());
    const InstallDirCheck check = CheckInstallDir(typed, state_.InstallFileList, WindowsDir());
    if (!check.refusal.empty()) {
      services_.dialogs.MessageBox(check.refusal, kDirectoryCaption, MsgButtons::OK);
      return;
    }
    const String& dir = check.dir;
    SetInstallDir(EndsWith(typed, "\\") || EndsWith(typed, "/") ? dir + "\\" : dir);
    // Installed into a second folder, the application would have one Add/Remove entry for two
    // installs: the earlier one would lose its entry, and its files would stay for good.
    const String title = TextInfo1->Caption();
    const auto registered = RegisteredInstallOf(services_, title, RegistrationRoot(state_.Scope));
    if (registered && !SameTextAZ(*registered, dir + "\\")) {
      services_.dialogs.MessageBox(title + " is already installed in " + ExcludeTrailingBackslash(*registered) +
                                       ". Please install it into that folder, or remove it first to install it into " +
                                       dir + ".",
                                   kDirectoryCaption, MsgButtons::OK);
      return;
    }
    // Unattended, a folder that holds files is used when the administrator named it with /DIR,
    // or when it holds an earlier install of this application: an upgrade or a repair, which
    // deployment tools start with the switches they always give.
    if (HoldsFiles(services_.files, dir)) {
      const bool earlier = registered || HoldsInstallOf(services_.files, dir + "\\", title);
      const auto taken = earlier ? std::nullopt : OwnNameTakenIn(services_.files, dir + "\\", state_.WorkDir + "setup.exe");
      if (taken) {
        services_.dialogs.MessageBox("Please choose another folder for the installation. " + dir + " already holds " +
                                         *taken + ", a name Setup uses for its own files there.",
                                     kDirectoryCaption, MsgButtons::OK);
        return;
      }
      if (!state_.Switches.Unattended()) {
        if (services_.dialogs.MessageBox("The folder " + dir + " already holds files. Install into it anyway?",
                                         kDirectoryCaption, MsgButtons::YesNo) != MsgResult::Yes)
          return;
      } else if (!state_.Switches.dir && !earlier) {
        state_.Log.Write("Stopped: the folder " + dir +
                         " already holds files, and not of an earlier install of this application; unattended, "
                         "setup installs into such a folder only when /DIR names it");
        return;
      }
    }
    if (state_.DisplayDesktopOptions) {
      Notebook1->SetPageIndex(kShortcutPage);
    } else {
      BuildShortcutSummary();
      Notebook1->SetPageIndex(kSummaryPage);
    }
    return;
  }
  Notebook1->SetPageIndex(page + 1);
}

void TDisplayScreen::Back1Click() {
  const int page = Notebook1->PageIndex();
  if (page <= first_page_) return;
  // Next1Click may have jumped over the shortcut page, so going back by one would show a page that
  // was left out.
  if (page == kSummaryPage)
    Notebook1->SetPageIndex(state_.DisplayDesktopOptions ? kShortcutPage : kDirectoryPage);
  else
    Notebook1->SetPageIndex(page - 1);
}

void TDisplayScreen::acceptClick() { Notebook1->SetPageIndex(Notebook1->PageIndex() + 1); }

// Clears the list and the memo before refilling both from DesktopEntries, so a second visit adds
// no duplicates.
void TDisplayScreen::BuildShortcutSummary() {
  ListView1->ClearItems();
  ListView1->SetCheckboxes(false);
  TStringList& memo = Memo3->Lines();
  memo.Clear();
  memo.Add("Install To: " + GetInstallDir());
  memo.Add("");
  memo.Add("Folders:");
  for (const auto& entry : state_.DesktopEntries) {
    // Each SplitFirst takes the next comma-separated field off rest, so the order of these calls
    // is the order of the fields. "Tool,tool.exe,X,,X,abcdef,Acme" gives the name Tool, StartMenu
    // and Quick Launch without Desktop, the icon source abcdef and the folder Acme.
    String rest = entry.text;
    const String name = SplitFirst(rest, ',');
    SplitFirst(rest, ',');  // the program the shortcut runs
    const bool start_menu = SplitFirst(rest, ',') == "X";
    const bool desktop = SplitFirst(rest, ',') == "X";
    const bool quick_launch = SplitFirst(rest, ',') == "X";
    const String icon_source = SplitFirst(rest, ',');
    const String folder = SplitFirst(rest, ',');

    memo.Add(folder + ": " + name);
    if (CheckBox2->Checked()) memo.Add(folder + " Desktop : " + name);
    if (CheckBox1->Checked()) memo.Add(folder + " StartMenu : " + name);

    // The first three characters of the icon source are dropped before it joins the work
    // directory: abcdef becomes def. A source of three characters or fewer leaves the work
    // directory alone as the path.
    const int icon = GetFileIconIndex(services_.shell,
                                      state_.WorkDir + (icon_source.size() > 3 ? icon_source.substr(3) : String()));
    ListView1->AddItem({name, icon, {"StartMenu"}, start_menu});
    ListView1->AddItem({name, icon, {"Desktop"}, desktop});
    ListView1->AddItem({name, icon, {"Quick Launch"}, quick_launch});
  }
  Memo3->LinesChanged();
  ProcessMessages();
  ListView1->SetCheckboxes(true);
  ProcessMessages();
}

}  // namespace trevosa::ui
