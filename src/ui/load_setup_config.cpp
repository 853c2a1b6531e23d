// Reading install.cfg and finstall.cfg into the run state and the window's controls.
#include "config/config_lists.h"
#include "config/install_dir_config.h"
#include "config/screen_config.h"
#include "platform/loaded_profile.h"
#include "setup/earlier_install.h"
#include "setup/window_routines.h"
#include "ui/bmp_file.h"
#include "ui/display_screen.h"

namespace trevosa::ui {

namespace {

void ApplyTextLine(TShadowLabel& label, const config::TextLineConfig& c) {
  if (c.text) label.SetCaption(*c.text);
  if (c.font_name) label.Font().SetName(*c.font_name);
  if (c.font_size) label.Font().SetSize(*c.font_size);
  if (c.pixels_per_inch) label.Font().SetPixelsPerInch(*c.pixels_per_inch);
  if (c.font_color) label.Font().SetColor(static_cast<TColor>(*c.font_color));
  if (c.font_height) label.Font().SetHeight(*c.font_height);
  label.Font().SetStyle(ParseFontStyle(c.font_style));
  if (c.shadow_color) label.SetShadowColor(static_cast<TColor>(*c.shadow_color));
}

}  // namespace

// Throws when install.cfg or finstall.cfg is there and cannot be read: a setting left at its
// default by a failed read would install something else than the author made.
void TDisplayScreen::LoadSetupConfig(const String& dir) {
  const String cfg_path = dir + "install.cfg";
  LoadedProfile cfg(services_.files.ReadFileIfExists(cfg_path));
  const TIniFile ini(cfg, cfg_path);
  for (int i = 0; i < 4; ++i) ApplyTextLine(*TextInfo[static_cast<size_t>(i)], config::ReadTextLine(ini, i + 1));

  const config::ScreenConfig c = config::ReadScreenConfig(ini);
  SetupScreen->SetColorStart(c.from_color);
  SetupScreen->SetColorEnd(c.to_color);
  state_.DisplayStyle = c.display_style;
  state_.LogoPos = c.logo_pos;
  state_.LogoFile = c.logo_file;
  ImageHolder1->SetColor(c.image_border_color);
  state_.BitmapFile = c.bitmap_file;
  state_.RebootOption = c.reboot_option;
  state_.RestartOption = c.restart_option;
  state_.LaunchApplication = c.launch_application;
  state_.MainDirectory = c.main_directory;
  state_.UnderProgramFiles = c.under_program_files;
  state_.DesktopFolder = c.desktop_folder;
  state_.DisplayDesktopOptions = c.display_desktop_options;
  state_.DisplayVersion = c.display_version;
  state_.Publisher = c.publisher;
  state_.DisplayIcon = c.display_icon;

  reboot->SetVisible(state_.RebootOption);
  state_.LogoFile = config::PictureRelativePath(state_.LogoFile, state_.UninstallMode);
  state_.BitmapFile = config::PictureRelativePath(state_.BitmapFile, state_.UninstallMode);
  LaunchItOption->SetVisible(false);
  LaunchIt->SetVisible(false);
  CreateFolder->SetCaption(state_.DesktopFolder);

  const String windows_dir = WindowsDir();
  const String drive_root = windows_dir.substr(0, 3);
  // Per user, the user's own Programs folder takes the place of Program Files.
  const String apps_base = state_.Scope == InstallScope::User
                               ? UserProgramsFolder(services_)
                               : config::DefaultInstallDir(String(), state_.UnderProgramFiles, drive_root);
  Main_Dir->SetText(apps_base + state_.MainDirectory);
  if (config::IsRegistryLookup(state_.MainDirectory)) {
    state_.MainDirectory = config::ResolveRegistryLookupUnder(services_.registry, state_.MainDirectory, apps_base);
    Main_Dir->SetText(state_.MainDirectory);
  }
  // An application installed before is proposed where it is: an upgrade or a repair goes there.
  if (!state_.UninstallMode)
    if (const auto earlier = RegisteredInstallOf(services_, TextInfo1->Caption(), RegistrationRoot(state_.Scope)))
      Main_Dir->SetText(ExcludeTrailingBackslash(*earlier));
  // /DIR replaces the proposal; the directory page checks it as it checks a typed one.
  if (state_.Switches.dir) Main_Dir->SetText(*state_.Switches.dir);

  ReturnToWIndows->SetVisible(true);
  if (!state_.LaunchApplication.empty()) {
    LaunchItOption->SetVisible(true);
    LaunchIt->SetVisible(true);
    LaunchIt->SetCaption(state_.LaunchApplication);
    LaunchItOption->SetChecked(true);
  } else {
    ReturnToWIndows->SetChecked(true);
  }

  config::ReadConfigLists(ini, state_);
  config::LoadInstallFileList(services_.files, dir, state_);
  BuildFileTargets(state_, *this, windows_dir);

  ImageHolder1->SetVisible(false);
  LoadLogo1Click();
  if (!state_.BitmapFile.empty()) {
    try {
      SetupScreen->SetBitmap(ReadBmp(services_.files.ReadWholeFile(state_.WorkDir + state_.BitmapFile)));
    } catch (const std::exception&) {
      // A backdrop picture that cannot be read is not shown.
    }
  }

  AdjustFonts1Click();
  LogoPosChanges1Click();
  DisplayStyleChanges1Click();
  ProcessMessages();
  Repaint();
}

}  // namespace trevosa::ui
