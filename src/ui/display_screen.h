// The setup window: a full-screen backdrop (gradient panel, four text lines, a logo) with
// the wizard in its middle. It owns the run state and holds the installation directory in
// its directory edit Main_Dir.
#pragma once

#include <array>
#include <vector>

#include "platform/services.h"
#include "setup/install_dir.h"
#include "setup/run_state.h"
#include "ui/buttons.h"
#include "ui/data_controls.h"
#include "ui/form.h"
#include "ui/grad_pan.h"
#include "ui/label.h"
#include "ui/panels.h"
#include "ui/screen_runs.h"

namespace trevosa::ui {

// Wizard pages by index.
enum WizardPage {
  kWelcomePage = 0, kLicensePage = 1, kDirectoryPage = 2, kShortcutPage = 3,
  kSummaryPage = 4, kInstallPage = 5, kFinishedPage = 6, kUninstallerPage = 7
};

// How the program was started: what program start decided before creating the window.
struct StartInfo {
  std::vector<String> args;  // command-line arguments, without the program name and the switches
  bool uninstall_mode = false;
  String start_dir;
  SetupSwitches switches;
  InstallScope scope = InstallScope::Machine;
};

class TDisplayScreen : public TForm, public InstallDirHolder {
 public:
  // Builds the window with its design values and runs FormCreate.
  TDisplayScreen(Services& services, const StartInfo& start);
  ~TDisplayScreen() override;

  void SetExpanderRunner(ExpanderRunner* run) { expander_run_ = run; }
  void SetInstallRunner(InstallRunner* run) { install_run_ = run; }
  void SetUninstallPreparer(UninstallPreparer* p) { uninstall_preparation_ = p; }
  void SetWindowCleanup(WindowCleanup* c) { cleanup_ = c; }

  TRunState& RunState() { return state_; }
  Services& services() { return services_; }
  int FirstPage() const { return first_page_; }
  bool NoLicense() const { return no_license_; }
  const String& UninstallDir() const { return uninstall_dir_; }

  // InstallDirHolder: the text of Main_Dir.
  String GetInstallDir() const override;
  void SetInstallDir(const String& dir) override;

  // Window events.
  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void FormCloseQuery(bool& can_close);
  void FormResize();
  // Frees the run lists, then hands over to the cleanup seam. Runs once; the owner calls it
  // when the window is destroyed after its close.
  void FormDestroy();

  // Configuration and appearance.
  void LoadSetupConfig(const String& dir);
  void AdjustFonts1Click();
  void LoadLogo1Click();
  void LogoPosChanges1Click();
  void DisplayStyleChanges1Click();

  // Wizard.
  void Notebook1PageChanged();
  void Next1Click();
  void Back1Click();
  void acceptClick();
  void declineClick();
  void Cancel1Click();
  void BitBtn1Click();
  void Finished1Click();
  void removeClick();
  void BuildShortcutSummary();
  // /SILENT, /VERYSILENT: passes every page with its defaults, then closes the window.
  void PassPagesUnattended();

  // The controls, by their design names.
  TGradPan* SetupScreen;
  std::array<TShadowLabel*, 4> TextInfo;  // TextInfo1 ... TextInfo4
  TShadowLabel *TextInfo1, *TextInfo2, *TextInfo3, *TextInfo4;
  TPanel* ImageHolder1;
  TImage* LogoImage;
  TImage* LogoImage2;
  TPanel* Wizard;
  TPanel* Panel1;
  TButton *Cancel1, *decline, *Accept, *Back1, *Next1;
  TNotebook* Notebook1;
  TTimer* Timer1;
  // Page 0
  TLabel *Label14, *Label15, *Label16;
  // Page 1
  TLabel *Label3, *Label4;
  TMemo* LicenseMemo = nullptr;
  // Page 2
  TLabel* Label6;
  TGroupBox* GroupBox1;
  TDirectoryEdit* Main_Dir;
  // Page 3
  TLabel* CreateFolder;
  TCheckBox *CheckBox1, *CheckBox2;
  TListView* ListView1;
  // Page 4
  TLabel* RxLabel5;
  TMemo* Memo3;
  // Page 5
  TLabel *source, *Dest1, *Label1, *Label2;
  TImage *Image1, *GreenImage;
  TProgressBar* ProgressBar1;
  // Page 6
  TLabel *RxLabel2, *RxLabel3;
  TRadioButton *reboot, *LaunchItOption, *ReturnToWIndows;
  TLabel* LaunchIt;
  TButton* Finished1;
  // Page 7
  TLabel *Start1, *Start2, *Start3, *Start4, *Label5;
  TProgressBar* ProgressBar2;
  TButton *Remove, *BitBtn1;
  // Step marks: two beside Label1 and Label2 (page 5), four beside Start1 to Start4 (page 7).
  std::array<TImage*, 6> StepMark{};

 private:
  void BuildDesign();
  void BuildPages();
  void AttachHandlers();
  void CentreWizard();
  String WindowsDir();

  Services& services_;
  StartInfo start_;
  TRunState state_;
  ExpanderRunner* expander_run_ = nullptr;
  InstallRunner* install_run_ = nullptr;
  UninstallPreparer* uninstall_preparation_ = nullptr;
  WindowCleanup* cleanup_ = nullptr;
  bool destroyed_ = false;
  bool form_show_attached_ = true;
  bool wizard_click_running_ = false;  // a click on a wizard button is being handled
  int first_page_ = 0;
  bool no_license_ = true;
  String uninstall_dir_;
};

// The window's caption, start-up banner and welcome text.
extern const char* const kScreenCaption;
extern const char* const kStartupBanner;
extern const char* const kWelcomeText;

}  // namespace trevosa::ui
