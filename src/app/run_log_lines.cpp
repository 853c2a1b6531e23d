/*
 * Opens the run log and composes the lines that frame it: WriteLogHeader before the work,
 * WriteLogResult once the exit code is known. The mode line is built from the parsed switches, the
 * command line from the raw arguments.
 */
#include "app/run_log_lines.h"

#include "base/version.h"
#include "setup/run_state.h"

namespace trevosa::app {

namespace {

String QuotedIfBlank(const String& arg) {
  return arg.find(' ') == String::npos ? arg : "\"" + arg + "\"";
}

// Joins the parts with commas: a silent removal with no_restart set reads "uninstall, silent
// (progress only), no restart".
String ModeText(const ProgramStart& start) {
  const SetupSwitches& s = start.start.switches;
  String mode = start.start.uninstall_mode ? "uninstall" : "install";
  // very_silent is tested first, so it wins when both silent switches are set.
  mode += s.very_silent ? ", very silent (no window)" : s.silent ? ", silent (progress only)" : ", with the wizard";
  if (s.no_restart) mode += ", no restart";
  if (s.force_restart) mode += ", restart when needed";
  if (s.NoCancel()) mode += ", no cancel";
  if (s.suppress_msg_boxes) mode += ", message boxes suppressed";
  if (s.dir) mode += ", directory " + *s.dir;
  // Per user is what an administrator reading the log would not expect.
  if (start.start.scope == InstallScope::User) mode += ", " + ScopeWords(InstallScope::User);
  return mode;
}

String ResultText(int exit_code) {
  switch (exit_code) {
    case kExitSuccess: return "success";
    case kExitCancelled: return "cancelled by the user";
    case kExitFailed: return "failed";
    case kExitAlreadyRunning: return "another setup of this application is running";
    case kExitRestartNeeded: return "success, Windows must be restarted";
  }
  // Other codes get this neutral word; WriteLogResult adds the number, so the code is not lost.
  return "ended";
}

}  // namespace

bool OpenRunLog(Services& services, const ProgramStart& start, RunLog& log) {
  const SetupSwitches& s = start.start.switches;
  if (s.log) return log.Open(services.files, services.clock, *s.log);
  log.OpenNew(services.files, services.clock, services.files.GetTempPath(),
              start.start.uninstall_mode ? "Trevosa Uninstall Log" : "Trevosa Setup Log");
  return true;
}

void WriteLogHeader(Services& services, const ProgramStart& start, const std::vector<String>& args, RunLog& log) {
  log.Write(String("Trevosa setup program ") + kTrevosaVersion);
  String command;
  // Needs the full argument list, since StartProgram takes the switches out of start.start.args.
  // Each word brings its own leading blank, so nothing follows the colon twice.
  for (const String& arg : args) command += " " + QuotedIfBlank(arg);
  log.Write("Command line:" + (command.empty() ? String(" (no arguments)") : command));
  log.Write("Started " + DateTimeText(services.clock.Now()) + " in " + start.start.start_dir);
  log.Write("Mode: " + ModeText(start));
}

void WriteLogResult(int exit_code, RunLog& log) {
  log.Write("Result: " + ResultText(exit_code) + " (exit code " + std::to_string(exit_code) + ")");
}

}  // namespace trevosa::app
