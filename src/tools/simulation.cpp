#include "tools/simulation.h"

#include <sstream>

#include "app/appended_setup_files.h"
#include "app/setup_program.h"
#include "app/windowless_front_end.h"
#include "config/screen_config.h"
#include "install/directories.h"
#include "install/uninstall_registration.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "segment/appended_parts.h"
#include "setup/registry.h"
#include "setup/run_state.h"
#include "setup/uninstall_log_sections.h"
#include "tools/leftover_reasons.h"
#include "tools/machine_changes.h"
#include "tools/scratch_machine.h"

namespace trevosa::tool {

namespace fs = std::filesystem;

namespace {

// The machine's clock stands still, so that what the runs write (InstallDate, the work
// folder's name, log times) is the same on every run of the tool.
const char* const kClock = "2026-12-15 09:05:07";
const char* const kInstallLog = "C:\\WINDOWS\\Temp\\trevosa-simulate-install.log";
const char* const kUninstallLog = "C:\\WINDOWS\\Temp\\trevosa-simulate-uninstall.log";

// The distribution's folder name as one Windows name: a host name may hold what Windows reads
// as a separator, a drive or a wildcard ("a\..\b", "c:x"), which would place the files elsewhere.
String FolderName(const fs::path& dir) {
  fs::path normal = fs::absolute(dir).lexically_normal();
  if (normal.filename().empty()) normal = normal.parent_path();
  String name = normal.filename().string();
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || String("\\/:*?\"<>|").find(c) != String::npos) c = '_';
  const bool dots_only = name.find_first_not_of('.') == String::npos;
  return dots_only ? String("Setup") : name;
}

// Copies the distribution folder, with any sub-folders, to source_dir on the machine; a one-file
// setup.exe alone.
void PlaceDistribution(sim::SimMachine& machine, const fs::path& from, const String& source_dir, bool single_file) {
  FileSystem& files = machine.services().files;
  install::CreateDirectoryWithParents(files, source_dir, nullptr);
  if (!single_file) {
    fs::copy(from, machine.HostPath(ExcludeTrailingBackslash(source_dir)), fs::copy_options::recursive);
    return;
  }
  const String program = source_dir + app::kProgramFileName;
  fs::copy_file(from / app::kProgramFileName, machine.HostPath(program));
  if (!FindAppendedParts(*files.OpenFile(program, FileAccess::Read, FileShare::DenyWrite)))
    throw Exception((from / app::kProgramFileName).string() +
                    " carries no setup files: trevosa build --single-file makes one that does");
}

// "09:05:07 text" -> "text": the clock stands still, the times tell nothing.
String WithoutTime(const String& line) {
  const bool timed = line.size() > 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ';
  return timed ? line.substr(9) : line;
}

std::vector<String> LogLines(FileSystem& files, const String& path) {
  std::vector<String> lines;
  if (!files.FileExists(path)) return lines;
  std::istringstream in(files.ReadWholeFile(path));
  for (String line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(WithoutTime(line));
  }
  return lines;
}

// One run of the setup program, as Windows starts it from cwd, and what it left to run after
// it ended. /VERYSILENT runs show no window: the program uses a window-less front end of its own.
ProgramRun RunSetup(sim::SimMachine& machine, const String& command, const String& cwd,
                    const std::vector<String>& args, const String& log) {
  ProgramRun run;
  run.command = command;
  run.current_dir = cwd;
  if (!machine.services().files.SetCurrentDirectory(cwd)) throw Exception("No directory " + cwd + " on the machine");
  app::WindowlessFrontEnd front;
  run.exit_code = app::RunSetupProgram(machine.services(), front, args);
  machine.RunPendingAfterExit();
  run.log = LogLines(machine.services().files, log);
  return run;
}

// The arguments as a user types them: a value with a blank in double quotes (/DIR="C:\My
// Apps"), which is what the program receives once Windows has split its command line.
String TypedArguments(const std::vector<String>& args) {
  String line;
  for (const String& arg : args) {
    String typed = arg;
    if (arg.find(' ') != String::npos) {
      const size_t eq = arg.find('=');
      typed = eq == String::npos ? "\"" + arg + "\"" : arg.substr(0, eq + 1) + "\"" + arg.substr(eq + 1) + "\"";
    }
    line += (line.empty() ? "" : " ") + typed;
  }
  return line;
}

String Title(sim::SimMachine& machine, const String& source_dir, const String& add_remove_key) {
  if (!add_remove_key.empty()) return add_remove_key.substr(add_remove_key.rfind('\\') + 1);
  const TIniFile ini(machine.services().profiles, source_dir + "install.cfg");
  return config::ReadTextLine(ini, 1).text.value_or(String());
}

String ValueOf(const std::vector<RegistryValue>& values, const String& name) {
  for (const RegistryValue& v : values)
    if (SameTextAZ(v.name, name)) return v.data;
  return String();
}

// The removal, as Windows starts it: the registered QuietUninstallString from C:\WINDOWS.
void Uninstall(sim::SimMachine& machine, SimulationReport& report) {
  const String command = ValueOf(report.add_remove_values, "QuietUninstallString");
  if (command.empty()) {
    report.uninstall_not_run = "the install registered no QuietUninstallString";
    return;
  }
  sim::CommandLine line = sim::SplitCommandLine(command);
  if (!machine.services().files.FileExists(line.program)) {
    report.uninstall_not_run = "the registered program " + line.program + " is not there";
    return;
  }
  line.args.push_back(String("/LOG=") + kUninstallLog);
  report.uninstall = RunSetup(machine, command + " " + line.args.back(), "C:\\WINDOWS", line.args, kUninstallLog);
}

}  // namespace

bool RunSucceeded(const ProgramRun& run) {
  return run.exit_code == kExitSuccess || run.exit_code == kExitRestartNeeded;
}

SimulationReport Simulate(const SimulationRequest& request) {
  SimulationReport report;
  ScratchMachine scratch("trevosa-simulate");
  sim::SimMachine& machine = *scratch.machine;
  machine.settings().Set("Clock", "Now", kClock);
  FileSystem& files = machine.services().files;

  report.distribution = FolderName(request.distribution);
  report.source_dir = "C:\\Downloads\\" + report.distribution + "\\";
  PlaceDistribution(machine, request.distribution, report.source_dir, request.single_file);
  const MachineState before = MachineState::Take(machine);

  std::vector<String> args{"/VERYSILENT", String("/LOG=") + kInstallLog};
  if (request.current_user) args.push_back("/CURRENTUSER");
  if (request.install_dir) args.push_back("/DIR=" + *request.install_dir);
  report.install = RunSetup(machine, "\"" + report.source_dir + "setup.exe\" " + TypedArguments(args), report.source_dir,
                            args, kInstallLog);
  report.exit_code = report.install.exit_code;

  const MachineState installed = MachineState::Take(machine);
  const std::set<String> ignored{UpperCaseAZ(kInstallLog), UpperCaseAZ(kUninstallLog)};
  const InstallScope scope = request.current_user ? InstallScope::User : InstallScope::Machine;
  report.add_remove_key =
      NewSubkey(before, installed, ExcludeTrailingBackslash(install::RegistrationKeyName(String(), scope)));
  report.title = Title(machine, report.source_dir, report.add_remove_key);
  DescribeInstall(before, installed, machine, ignored, report);
  report.install_dir = ValueOf(report.add_remove_values, "InstallLocation");
  if (!RunSucceeded(report.install)) return report;

  LeftoverEvidence evidence;
  const String records = report.install_dir + install::kUninstallLogName;
  if (!report.install_dir.empty() && files.FileExists(records)) ReadInstallRecords(files.ReadWholeFile(records), evidence);
  Uninstall(machine, report);
  if (!report.uninstall) {
    report.exit_code = kExitFailed;
  } else {
    if (report.uninstall->exit_code != kExitSuccess) report.exit_code = report.uninstall->exit_code;
    evidence.kept = KeptReasons(report.uninstall->log);
  }
  report.leftovers = ChangesSince(before, sim::MachineSnapshot::Take(machine.dir()), ignored);
  ExplainLeftovers(report.leftovers, evidence);
  return report;
}

}  // namespace trevosa::tool
