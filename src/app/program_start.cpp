#include "app/program_start.h"

#include "app/appended_setup_files.h"
#include "config/screen_config.h"
#include "platform/portable/ini_text.h"
#include "setup/install_scope.h"
#include "setup/app_title.h"
#include "setup/run_state.h"
#include "uninstall/registered_title.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::app {

void ResolveUninstallTitle(Services& services, const std::vector<String>& args, const SetupSwitches& switches) {
  if (args.empty()) return;
  std::vector<RegRoot> roots{RegRoot::LocalMachine, RegRoot::CurrentUser};
  if (switches.current_user != switches.all_users)
    roots = {switches.current_user ? RegRoot::CurrentUser : RegRoot::LocalMachine};
  for (const RegRoot root : roots) {
    const String title = uninstall::RegisteredTitle(services, JoinArguments(args), root);
    if (title.empty()) continue;
    const String command = uninstall::RegisteredUninstallString(services, title, root);
    const String dir = uninstall::UninstallStringDirectory(command);
    if (!dir.empty()) services.files.SetCurrentDirectory(dir);
    return;
  }
}

void ChooseRunScope(Services& services, ProgramStart& start, const String& program_file) {
  ui::StartInfo& s = start.start;
  if (s.uninstall_mode) {
    s.scope = uninstall::LogScope(services, IncludeTrailingBackslash(s.start_dir));
    return;
  }
  // InitRunState takes a command line that ends in a backslash or a colon as the source directory.
  const String joined = JoinArguments(s.args);
  const String source_dir = !joined.empty() && ExtractFileName(joined).empty() ? joined : s.start_dir;
  const String config_path = IncludeTrailingBackslash(source_dir) + "install.cfg";
  ScopeChoice choice;
  if (services.files.FileExists(config_path)) {
    const TIniFile ini(services.profiles, config_path);
    const String title = config::ReadTextLine(ini, 1).text.value_or(kStartupTitle);
    choice = ChooseInstallScope(config::ReadScreenConfig(ini).install_scope, s.switches, title);
  } else {
    // A program that carries its setup files: its own install.cfg.
    const String program = program_file.empty() ? IncludeTrailingBackslash(source_dir) + kProgramFileName : program_file;
    String text;
    if (auto appended = OpenAppendedSetupFiles(services.files, program, IncludeTrailingBackslash(source_dir))) {
      try {
        appended->Load();
        text = appended->ReadWholeFile(config_path);
      } catch (const Exception&) {
        text.clear();  // the expander reports a damaged program when it runs
      }
    }
    const IniText ini(text);
    const String title = ini.Get("Setup Screen", "Text Line 1").value_or(kStartupTitle);
    choice = ChooseInstallScope(ScopeOfferOf(ini.Get("Setup Screen", kInstallScopeKey)), s.switches, title);
  }
  s.scope = choice.scope;
  start.scope_refusal = choice.refusal;
}

ProgramStart StartProgram(Services& services, const std::vector<String>& args, const String& program_file) {
  ProgramStart result;
  result.title = kInstallTitle;
  result.start.args = args;
  result.start.switches = TakeSetupSwitches(result.start.args);
  result.start.uninstall_mode = false;
  if (result.start.switches.help) return result;
  // A relative /LOG path means the directory the administrator started in, not the one the
  // uninstaller changes to.
  if (SetupSwitches& s = result.start.switches; s.log) s.log = services.files.GetFullPathName(*s.log);
  ResolveUninstallTitle(services, result.start.args, result.start.switches);
  result.start.start_dir = services.files.GetCurrentDirectory();
  if (services.files.FileExists(IncludeTrailingBackslash(result.start.start_dir) + uninstall::kUninstallLogName)) {
    result.start.uninstall_mode = true;
    result.title = kUninstallTitle;
  }
  ChooseRunScope(services, result, program_file);
  return result;
}

}  // namespace trevosa::app
