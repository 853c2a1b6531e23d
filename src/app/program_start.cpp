#include "app/program_start.h"

#include "setup/run_state.h"
#include "uninstall/registered_title.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::app {

void ResolveUninstallTitle(Services& services, const std::vector<String>& args) {
  if (args.empty()) return;
  const String title = uninstall::RegisteredTitle(services, JoinArguments(args));
  if (title.empty()) return;
  const String command = uninstall::RegisteredUninstallString(services, title);
  const String dir = uninstall::UninstallStringDirectory(command);
  if (!dir.empty()) services.files.SetCurrentDirectory(dir);
}

ProgramStart StartProgram(Services& services, const std::vector<String>& args) {
  ProgramStart result;
  result.title = kInstallTitle;
  result.start.args = args;
  result.start.switches = TakeSetupSwitches(result.start.args);
  result.start.uninstall_mode = false;
  if (result.start.switches.help) return result;
  // A relative /LOG path means the directory the administrator started in, not the one the
  // uninstaller changes to.
  if (SetupSwitches& s = result.start.switches; s.log) s.log = services.files.GetFullPathName(*s.log);
  ResolveUninstallTitle(services, result.start.args);
  result.start.start_dir = services.files.GetCurrentDirectory();
  if (services.files.FileExists(IncludeTrailingBackslash(result.start.start_dir) + uninstall::kUninstallLogName)) {
    result.start.uninstall_mode = true;
    result.title = kUninstallTitle;
  }
  return result;
}

}  // namespace trevosa::app
