/*
 * Decides from one ProgramStart whether to hand over to an elevated copy, then builds that copy's
 * command line and the message for a failed start.
 */
#include "app/elevated_copy.h"

#include "setup/window_routines.h"

namespace trevosa::app {

namespace {

bool IsLogSwitch(const String& arg) {
  // The length test keeps the indexing in range and turns down an empty value: "/log=a" passes,
  // "/LOG=" does not.
  return arg.size() > 5 && (arg[0] == '/' || arg[0] == '-') && UpperCaseAZ(arg.substr(1, 4)) == "LOG=";
}

}  // namespace

bool NeedsElevatedCopy(Services& services, const ProgramStart& start) {
  const ui::StartInfo& s = start.start;
  if (s.scope != InstallScope::Machine || start.scope_refusal || s.switches.elevated_copy) return false;
  return !services.elevation.IsElevated();
}

String ElevatedCopyParameters(const ProgramStart& start, const std::vector<String>& args) {
  String line;
  for (const String& arg : args) {
    // Replaced before quoting, so a full path with spaces still becomes one word.
    const String word = IsLogSwitch(arg) && start.start.switches.log ? "/LOG=" + *start.start.switches.log : arg;
    line += CommandLineWord(word) + " ";
  }
  // Each word left a trailing space; without arguments the line is just "/ELEVATED".
  return line + "/ELEVATED";
}

String ElevationFailedText(const ProgramStart& start, const String& reason) {
  const String what = start.start.uninstall_mode ? "remove an application installed for all users of this computer"
                                                 : "install for all users of this computer";
  return "Setup needs administrator rights to " + what + ", and could not get them: " + reason;
}

}  // namespace trevosa::app
