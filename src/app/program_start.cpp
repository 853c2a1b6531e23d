#include "app/program_start.h"

#include "app/appended_setup_files.h"
#include "app/segment_set_check.h"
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
  const String joined = JoinArguments(args);
  for (const RegRoot root : roots) {
    const String title = uninstall::RegisteredTitle(services, joined, root);
    if (title.empty()) continue;
    const String command = RegisteredUninstallString(services, title, root);
    const String dir = UninstallStringDirectory(command);
    if (!dir.empty()) services.files.SetCurrentDirectory(dir);
    return;
  }
}

namespace {

// Started by its full path from a folder of its own (a deployment tool's, a script's), the
// program takes the segment set beside it: the folder it was started in holds none, nor an
// uninstall log. The program's folder is not entered when it holds an uninstall log: that is
// an installed copy, which runs as the uninstaller only where it was asked to.
void EnterProgramFolder(FileSystem& files, const std::vector<String>& args, const String& program_file) {
  const String there = ExtractFilePath(program_file);
  if (there.empty()) return;
  const String joined = JoinArguments(args);
  if (!joined.empty() && ExtractFileName(joined).empty()) return;  // the command line names the set's folder
  const String here = IncludeTrailingBackslash(files.GetCurrentDirectory());
  if (SameTextAZ(here, there)) return;
  for (const char* name : {kFirstSegmentName, uninstall::kUninstallLogName})
    if (files.FileExists(here + name)) return;
  if (!files.FileExists(there + kFirstSegmentName) || files.FileExists(there + uninstall::kUninstallLogName)) return;
  files.SetCurrentDirectory(there);
}

// The text of the distribution's install.cfg: the file in the source directory, else the one
// the program carries; empty when there is neither, or the program's own copy is damaged (the
// expander reports that when it runs). Throws when the file in the source directory is there
// and cannot be read.
String InstallCfgText(Services& services, const String& source_dir, const String& program_file) {
  const String path = source_dir + "install.cfg";
  if (services.files.FileExists(path)) return services.files.ReadWholeFile(path);
  try {
    const String program = program_file.empty() ? source_dir + kProgramFileName : program_file;
    if (auto appended = OpenAppendedSetupFiles(services.files, program, source_dir)) {
      appended->Load();
      return appended->ReadWholeFile(path);
    }
  } catch (const Exception&) {
  }
  return String();
}

}  // namespace

void ChooseRunScope(Services& services, ProgramStart& start, const String& program_file) {
  ui::StartInfo& s = start.start;
  if (s.uninstall_mode) {
    try {
      s.scope = uninstall::LogScope(services, IncludeTrailingBackslash(s.start_dir));
    } catch (const Exception& e) {
      // Nothing is removed; the removal can be started again.
      start.scope_refusal = ErrorText(e);
    }
    return;
  }
  // InitRunState takes a command line that ends in a backslash or a colon as the source directory.
  const String joined = JoinArguments(s.args);
  const String source_dir = !joined.empty() && ExtractFileName(joined).empty() ? joined : s.start_dir;
  String cfg_text;
  try {
    cfg_text = InstallCfgText(services, IncludeTrailingBackslash(source_dir), program_file);
  } catch (const Exception& e) {
    // Without it the scopes the distribution allows are unknown; nothing is done.
    start.scope_refusal = ErrorText(e);
    return;
  }
  const IniText ini(cfg_text);
  const String title = ini.GetUnquoted(config::kSetupScreen, "Text Line 1").value_or(kStartupTitle);
  const ScopeChoice choice =
      ChooseInstallScope(ScopeOfferOf(ini.GetUnquoted(config::kSetupScreen, kInstallScopeKey)), s.switches, title);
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
  EnterProgramFolder(services.files, result.start.args, program_file);
  result.start.start_dir = services.files.GetCurrentDirectory();
  if (services.files.FileExists(IncludeTrailingBackslash(result.start.start_dir) + uninstall::kUninstallLogName)) {
    result.start.uninstall_mode = true;
    result.title = kUninstallTitle;
  }
  ChooseRunScope(services, result, program_file);
  return result;
}

}  // namespace trevosa::app
