#include "app/program_start.h"

#include "setup/registry.h"

namespace trevosa::app {

String UninstallCommandDirectory(const String& command) {
  if (!command.empty() && command[0] == '"') {
    const size_t close = command.find('"', 1);
    // An unclosed quote: the rest of the value is the program path.
    const String program = command.substr(1, close == String::npos ? String::npos : close - 1);
    return ExtractFilePath(program);
  }
  return ExtractFilePath(command);
}

void ResolveUninstallTitle(Services& services, const std::vector<String>& args) {
  if (args.empty()) return;
  const String title = JoinArguments(args);
  TRegistry registry(services.registry);
  registry.SetRootKey(RegRoot::LocalMachine);
  String command;
  if (registry.OpenKey(kUninstallKeyPrefix + title, false)) {
    try {
      command = registry.ReadString("UninstallString");
    } catch (const Exception&) {
      // A value of another type names no command.
    }
  }
  const String dir = UninstallCommandDirectory(command);
  if (!dir.empty()) services.files.SetCurrentDirectory(dir);
}

ProgramStart StartProgram(Services& services, const std::vector<String>& args) {
  ProgramStart result;
  result.title = kInstallTitle;
  result.start.args = args;
  result.start.uninstall_mode = false;
  ResolveUninstallTitle(services, args);
  result.start.start_dir = services.files.GetCurrentDirectory();
  if (services.files.FileExists(IncludeTrailingBackslash(result.start.start_dir) + kUninstallLogName)) {
    result.start.uninstall_mode = true;
    result.title = kUninstallTitle;
  }
  return result;
}

}  // namespace trevosa::app
