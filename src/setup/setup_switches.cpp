#include "setup/setup_switches.h"

#include <string_view>
#include <utility>

namespace trevosa {

namespace {

String Unquoted(const String& value) {
  // The size check keeps a lone quote from counting as both ends; a pair with nothing between
  // gives an empty value.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// Applies one argument that is a switch; false when it is none of ours.
bool TakeSwitch(const String& arg, SetupSwitches& s) {
  // A lone "/" or "-" names no switch and stays an argument.
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return false;
  const String name = arg.substr(1);
  const String upper = UpperCaseAZ(name);
  // The assignment yields true, so one statement sets the flag and reports the argument as taken.
  if (upper == "?" || upper == "HELP") return s.help = true;
  if (upper == "SILENT") return s.silent = true;
  if (upper == "VERYSILENT" || upper == "S") return s.very_silent = true;
  if (upper == "NORESTART") return s.no_restart = true;
  if (upper == "FORCERESTART") return s.force_restart = true;
  if (upper == "SUPPRESSMSGBOXES") return s.suppress_msg_boxes = true;
  if (upper == "NOCANCEL") return s.no_cancel = true;
  if (upper == "ALLOWDOWNGRADE") return s.allow_downgrade = true;
  if (upper == "CURRENTUSER") return s.current_user = true;
  if (upper == "ALLUSERS") return s.all_users = true;
  if (upper == "ELEVATED") return s.elevated_copy = true;
  using Valued = std::pair<std::string_view, std::optional<String>*>;
  // The prefix is matched in capitals but the value is cut from name, which keeps its letter case:
  // /dir="C:\App" sets dir to C:\App. The "=" belongs to the prefix, so a bare /DIR is not taken.
  for (auto [prefix, value] : {Valued{"DIR=", &s.dir}, Valued{"LOG=", &s.log}}) {
    if (!upper.starts_with(prefix)) continue;
    *value = Unquoted(name.substr(prefix.size()));
    return true;
  }
  return false;
}

}  // namespace

SetupSwitches TakeSetupSwitches(std::vector<String>& args) {
  SetupSwitches s;
  // The predicate also fills s, so it must see each argument exactly once, which erase_if ensures.
  std::erase_if(args, [&](const String& arg) { return TakeSwitch(arg, s); });
  return s;
}

bool IsSetupSwitch(const String& arg) {
  SetupSwitches unused;
  return TakeSwitch(arg, unused);
}

String SetupSwitchesHelp() {
  return "setup [switches] [title]\n"
         "\n"
         "/? or /HELP      this text\n"
         "/DIR=\"path\"      the installation directory\n"
         "/SILENT          no questions: every page is passed with its default\n"
         "/VERYSILENT, /S  no questions and no window\n"
         "/NORESTART       never restart Windows\n"
         "/FORCERESTART    with /SILENT or /VERYSILENT: restart Windows when the\n"
         "                 install needs it (without it an unattended run never does)\n"
         "/SUPPRESSMSGBOXES  with /SILENT or /VERYSILENT: every message box is\n"
         "                 answered unseen (what they do anyway), and named in the log\n"
         "/NOCANCEL        with /SILENT: no Cancel, and the window does not close\n"
         "/ALLOWDOWNGRADE  install even over a newer version of the application\n"
         "/CURRENTUSER     install for the current user only, without administrator\n"
         "                 rights, when the application allows it\n"
         "/ALLUSERS        install for all users of the computer (the default unless\n"
         "                 the application is installed per user by default)\n"
         "/LOG=\"file\"      write the log of the run to file (without it: a dated\n"
         "                 file in the temp folder)\n"
         "Switches start with / or - in either letter case.\n"
         "\n"
         "Exit codes:\n"
         "0     success\n"
         "1602  cancelled by the user\n"
         "1603  failed: nothing of the install stays\n"
         "1618  another setup of this application is running\n"
         "3010  success, Windows must be restarted to finish\n";
}

}  // namespace trevosa
