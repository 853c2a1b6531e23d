// The setup window's controls and their design values.
#include "setup/app_title.h"
#include "ui/design_pictures.h"
#include "ui/display_screen.h"

namespace trevosa::ui {

const char* const kScreenCaption = "Trevosa (https://trevosa.org)";
const char* const kStartupBanner = "Trevosa Setup  -  installing from your distribution";
const char* const kWelcomeText =
    "It is strongly recommended that you exit all windows programs before running this Setup "
    "program. Click Cancel to quit Setup and then close any programs you have running ( Re-Boot "
    "if Necessary ). Click Next continue with Setup Program.";

namespace {

// Sets the font before the caption and leaves the position to the caller, who can then read back
// the label's width and height. The heights passed are negative, which in the Windows font
// convention means character height rather than cell height.
TShadowLabel& BackdropLabel(TGradPan& parent, const char* name, int height, const String& text) {
  auto& label = parent.Add<TShadowLabel>(name);
  label.SetTransparent(true);
  label.SetShadowColor(clBlack);
  label.SetShadowSize(1);
  label.SetShadowPos(TShadowPosition::spRightBottom);
  label.Font().SetName("Times New Roman");
  label.Font().SetColor(clWhite);
  label.Font().SetHeight(height);
  label.SetCaption(text);
  return label;
}

template <class T>
T& Placed(TControl& parent, const char* name, int left, int top, int width, int height,
          const String& caption = String()) {
  auto& c = parent.Add<T>(name);
  c.SetBounds(left, top, width, height);
  // An omitted caption leaves the control's own caption untouched, as for the images and progress
  // bars.
  if (!caption.empty()) c.SetCaption(caption);
  return c;
}

TLabel& PlainLabel(TControl& parent, const char* name, int left, int top, const String& caption) {
  auto& label = parent.Add<TLabel>(name);
  // The zero size relies on the label sizing itself once its caption is set.
  label.SetBounds(left, top, 0, 0);
  label.SetCaption(caption);
  return label;
}

TLabel& WrappedLabel(TControl& parent, const char* name, int left, int top, int width, int height,
                     const String& caption) {
  auto& label = parent.Add<TLabel>(name);
  // Auto-size goes off before the bounds and caption are set, so the given box stays fixed and
  // longer text wraps inside it.
  label.SetAutoSize(false);
  label.SetWordWrap(true);
  label.SetBounds(left, top, width, height);
  label.SetCaption(caption);
  return label;
}

// The index only makes the control's name unique; callers pass the page's own index. The 16 x 64
// blend is stretched over the 89 x 215 panel.
void SidePanel(TControl& page, int index) {
  auto& side = page.Add<TGradPan>("SidePicture" + std::to_string(index));
  side.SetBounds(0, 8, 89, 215);
  side.SetBevelOuter(TBevelCut::bvNone);
  side.SetBackGroundEffect(bdStretchImage);
  side.SetBitmap(SidePicture());
}

}  // namespace

// Creates the controls parent first, since each is added to an existing parent, and stores plain
// pointers to them in the public members. FormCreate later adds the licence memo and the step
// marks.
void TDisplayScreen::BuildDesign() {
  SetCaption(kScreenCaption);
  SetColor(clNavy);
  SetBorderStyle(TBorderStyle::bsNone);
  SetWindowState(TWindowState::wsMaximized);
  SetBounds(0, 0, 640, 480);

  SetupScreen = &Add<TGradPan>("SetupScreen");
  SetupScreen->SetBounds(0, 0, 640, 480);
  SetupScreen->SetBevelOuter(TBevelCut::bvNone);
  SetupScreen->SetColorStart(clBlue);
  SetupScreen->SetColorEnd(clBlack);
  SetupScreen->SetBackGroundEffect(bdHorzIn);
  SetupScreen->SetBitmap(BackdropPicture());

  TextInfo1 = &BackdropLabel(*SetupScreen, "TextInfo1", -32, kStartupTitle);
  // The label is moved without being resized: its current width and height are passed back in.
  TextInfo1->SetBounds(8, 8, TextInfo1->Width(), TextInfo1->Height());
  TextInfo2 = &BackdropLabel(*SetupScreen, "TextInfo2", -16, "De-Compressing .... Please Standby.");
  TextInfo2->SetBounds(8, 51, TextInfo2->Width(), TextInfo2->Height());
  TextInfo3 = &BackdropLabel(*SetupScreen, "TextInfo3", -16, "");
  TextInfo3->SetBounds(8, 74, TextInfo3->Width(), TextInfo3->Height());
  TextInfo4 = &BackdropLabel(*SetupScreen, "TextInfo4", -13, kStartupBanner);
  // No bounds are given here, because the alignment places this line along the bottom edge.
  TextInfo4->SetAlign(TAlign::alBottom);
  TextInfo4->SetAlignment(TAlignment::taCenter);
  // The array repeats the four pointers for access by index, so it can only be filled once all
  // four labels exist.
  TextInfo = {TextInfo1, TextInfo2, TextInfo3, TextInfo4};

  LogoImage2 = &SetupScreen->Add<TImage>("LogoImage2");
  // With no picture yet, auto-size leaves the bounds alone; the image takes its size when a
  // picture is set.
  LogoImage2->SetAutoSize(true);
  LogoImage2->SetVisible(false);

  ImageHolder1 = &Add<TPanel>("ImageHolder1");
  ImageHolder1->SetVisible(false);
  ImageHolder1->SetBevelOuter(TBevelCut::bvRaised);
  ImageHolder1->SetBevelInner(TBevelCut::bvLowered);
  ImageHolder1->SetBevelWidth(1);
  ImageHolder1->SetBorderWidth(2);
  ImageHolder1->SetColor(clBtnFace);
  // Leaves a 4-pixel frame around the 100 x 50 logo: 1 for each of the two bevels plus 2 of border
  // width, so 100 + 8 by 50 + 8.
  ImageHolder1->SetBounds(0, 0, 108, 58);
  LogoImage = &ImageHolder1->Add<TImage>("LogoImage");
  LogoImage->SetBounds(4, 4, 100, 50);

  Wizard = &Add<TPanel>("Wizard");
  // Stays hidden until Timer1Timer has finished the expander run.
  Wizard->SetVisible(false);
  // Centred on the 640 x 480 design size: (640 - 441) / 2 gives 99 and (480 - 273) / 2 gives 103,
  // both rounded down.
  Wizard->SetBounds(99, 103, 441, 273);
  Panel1 = &Wizard->Add<TPanel>("Panel1");
  Panel1->SetHeight(41);
  Panel1->SetAlign(TAlign::alBottom);
  Cancel1 = &Placed<TButton>(*Panel1, "Cancel1", 8, 8, 75, 25, "&Cancel");
  decline = &Placed<TButton>(*Panel1, "decline", 92, 8, 75, 25, "&Decline");
  Accept = &Placed<TButton>(*Panel1, "Accept", 176, 8, 75, 25, "&Accept");
  Back1 = &Placed<TButton>(*Panel1, "Back1", 272, 8, 75, 25, "<< &Back");
  Next1 = &Placed<TButton>(*Panel1, "Next1", 356, 8, 75, 25, "&Next >>");
  Next1->SetDefault(true);
  Cancel1->SetCancel(true);
  decline->SetVisible(false);
  Accept->SetVisible(false);

  Notebook1 = &Wizard->Add<TNotebook>("Notebook1");
  // Fills the wizard above the button panel: 230 plus the panel's 41 plus a 1-pixel edge at top
  // and bottom makes 273. FormCreate later aligns it to the client area.
  Notebook1->SetBounds(1, 1, 439, 230);
  // The pages must exist before an index can be selected. The install page is only the design-time
  // choice; Timer1Timer selects the real first page.
  BuildPages();
  Notebook1->SetPageIndex(kInstallPage);

  Timer1 = &AddTimer("Timer1");
  // Left off so that nothing runs before the window is shown; FormShow enables it in install mode,
  // and the first tick comes after 1000 ms.
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
}

void TDisplayScreen::BuildPages() {
  // The order must match WizardPage, because the code below finds each page by its enum index. A
  // page inserted here needs its enum value at the same place.
  static const char* const kPageNames[] = {"page1",          "Page2",   "Page3",    "Page4",
                                           "ReadyToInstall", "install", "Finished", "Uninstaller"};
  for (const char* name : kPageNames) Notebook1->AddPage(name);

  TPage& welcome = Notebook1->Page(kWelcomePage);
  SidePanel(welcome, 0);
  // Starts empty; FormCreate puts the welcome text in it.
  Label14 = &WrappedLabel(welcome, "Label14", 100, 16, 325, 120, "");
  Label15 = &WrappedLabel(welcome, "Label15", 100, 140, 325, 32, "");
  Label16 = &WrappedLabel(welcome, "Label16", 100, 176, 325, 32, "");

  TPage& license = Notebook1->Page(kLicensePage);
  // Two lines: the sentence is wider than the page.
  Label3 = &WrappedLabel(license, "Label3", 8, 1, 415, 28,
                         "Click on Accept to continue with install process. pgdn/pgup to view License information.");
  // The gap between the two labels is for the licence memo that FormCreate adds: Label3 ends at
  // 29, the memo spans 30 to 185, and this label starts at 190.
  Label4 = &WrappedLabel(license, "Label4", 8, 190, 415, 34,
                         "You must select Accept or Decline to Continue with installation. if you accept "
                         "License then click Accept!");
  Label4->SetAlignment(TAlignment::taCenter);

  TPage& directory = Notebook1->Page(kDirectoryPage);
  SidePanel(directory, 2);
  Label6 = &WrappedLabel(directory, "Label6", 100, 16, 330, 48,
                         "To change directory click on button on right hand side of  Destination  Directory.");
  Label6->Font().SetStyle(fsBold);
  Label6->SetAlignment(TAlignment::taCenter);
  GroupBox1 = &Placed<TGroupBox>(directory, "GroupBox1", 100, 100, 330, 60, " Destination  Directory ");
  // This edit is the only store of the installation directory: GetInstallDir and SetInstallDir
  // read and write its text. Its position is relative to the group box, so left 10 and width 310
  // leave 10 of the box's 330 on the right.
  Main_Dir = &Placed<TDirectoryEdit>(*GroupBox1, "Main_Dir", 10, 24, 310, 21);
  Main_Dir->SetHint("Browse for Directory");

  TPage& shortcuts = Notebook1->Page(kShortcutPage);
  SidePanel(shortcuts, 3);
  CreateFolder = &PlainLabel(shortcuts, "CreateFolder", 100, 4, "");
  CheckBox1 = &Placed<TCheckBox>(shortcuts, "CheckBox1", 100, 22, 160, 17, "Add Folder to Start Menu");
  CheckBox2 = &Placed<TCheckBox>(shortcuts, "CheckBox2", 270, 22, 160, 17, "Add Folder to Desktop");
  ListView1 = &Placed<TListView>(shortcuts, "ListView1", 100, 44, 330, 180);
  // The widths add up to 315, leaving 15 of the list's 330 free.
  ListView1->Columns() = {{"Program to Add", 205}, {"Where to Add", 110}};
  ListView1->SetReadOnly(true);
  ListView1->SetRowSelect(true);
  ListView1->SetHint("if No Mouse the Use the SPACE Bar to Select/Unselect items.");

  TPage& summary = Notebook1->Page(kSummaryPage);
  SidePanel(summary, 4);
  RxLabel5 = &PlainLabel(summary, "RxLabel5", 100, 8, "Ready to Install Application:");
  Memo3 = &Placed<TMemo>(summary, "Memo3", 100, 30, 330, 190);
  Memo3->SetReadOnly(true);

  TPage& install = Notebook1->Page(kInstallPage);
  // The labels start at 28 to leave room for the 16-pixel step marks at 8, which end at 24. Rows
  // are 18 apart, and FormCreate copies each label's top to its mark, so moving a label here moves
  // its mark too.
  source = &PlainLabel(install, "source", 28, 8, "Installing Files");
  Dest1 = &PlainLabel(install, "Dest1", 28, 26, "FileName:");
  Label1 = &PlainLabel(install, "Label1", 28, 44, "Create Icons and Folders");
  Label2 = &PlainLabel(install, "Label2", 28, 62, "Process Registry Entires");
  Image1 = &Placed<TImage>(install, "Image1", 8, 8, 16, 16);
  // Setting the bitmap through Picture() bypasses SetPicture, so no resizing takes place; the
  // bounds above already match the 16 x 16 mark. The image stays hidden and serves as the source
  // that FormCreate copies into the step marks, so it must be filled before FormCreate runs.
  Image1->Picture().SetBitmap(PendingStepMark());
  Image1->SetTransparent(true);
  Image1->SetVisible(false);
  GreenImage = &Placed<TImage>(install, "GreenImage", 260, 8, 16, 16);
  GreenImage->Picture().SetBitmap(ActiveStepMark());
  GreenImage->SetVisible(false);
  ProgressBar1 = &Placed<TProgressBar>(install, "ProgressBar1", 8, 82, 280, 16);
  ProgressBar1->SetRange(0, 100);

  TPage& finished = Notebook1->Page(kFinishedPage);
  SidePanel(finished, 6);
  RxLabel2 = &PlainLabel(finished, "RxLabel2", 100, 8, "Installation Completed:");
  RxLabel3 = &PlainLabel(finished, "RxLabel3", 100, 30, "");
  reboot = &Placed<TRadioButton>(finished, "reboot", 100, 64, 200, 17, "ReStart Windows");
  LaunchItOption = &Placed<TRadioButton>(finished, "LaunchItOption", 100, 86, 200, 17, "Launch Program");
  ReturnToWIndows = &Placed<TRadioButton>(finished, "ReturnToWIndows", 100, 108, 200, 17, "Return to Windows ");
  LaunchIt = &PlainLabel(finished, "LaunchIt", 118, 130, "");
  Finished1 = &Placed<TButton>(finished, "Finished1", 350, 190, 75, 25, "&Finished");

  TPage& uninstaller = Notebook1->Page(kUninstallerPage);
  // The same 28 and 18 spacing as on the install page, again leaving room for the marks.
  Start1 = &PlainLabel(uninstaller, "Start1", 28, 8, "Remove Installed Files.");
  Start2 = &PlainLabel(uninstaller, "Start2", 28, 26, "Remove Extra Directories Created.");
  Start3 = &PlainLabel(uninstaller, "Start3", 28, 44, "Remove Folders.");
  Start4 = &PlainLabel(uninstaller, "Start4", 28, 62, "Remove Register Information.");
  Label5 = &PlainLabel(uninstaller, "Label5", 8, 84, "Status:");
  // Keeps the default range of 0 to 100. The bar ends at 56 + 265 = 321, level with the right edge
  // of BitBtn1 (246 + 75), and its bottom at 100 is where the buttons begin.
  ProgressBar2 = &Placed<TProgressBar>(uninstaller, "ProgressBar2", 56, 84, 265, 16);
  Remove = &Placed<TButton>(uninstaller, "Remove", 160, 100, 75, 20, "&Start");
  BitBtn1 = &Placed<TButton>(uninstaller, "BitBtn1", 246, 100, 75, 20, "&Cancel");
  BitBtn1->SetCancel(true);
}

}  // namespace trevosa::ui
