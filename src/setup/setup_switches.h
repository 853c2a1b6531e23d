// The switches of the setup program's command line, for unattended installs and removals.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

namespace trevosa {

struct SetupSwitches {
  bool help = false;         // /? or /HELP
  bool silent = false;       // /SILENT
  bool very_silent = false;  // /VERYSILENT or /S
  bool no_restart = false;   // /NORESTART
  bool force_restart = false;  // /FORCERESTART: an unattended run may restart Windows when it must
  bool suppress_msg_boxes = false;  // /SUPPRESSMSGBOXES: what the unattended modes do anyway
  bool no_cancel = false;           // /NOCANCEL
  bool allow_downgrade = false;     // /ALLOWDOWNGRADE: a newer installed version may be replaced
  bool current_user = false;        // /CURRENTUSER: install for the current user only
  bool all_users = false;           // /ALLUSERS: install for all users of the computer
  // /ELEVATED: given by the program to the copy of itself it starts with administrator rights,
  // which must not start yet another when Windows gave it none.
  bool elevated_copy = false;
  std::optional<String> dir;  // /DIR="path"
  std::optional<String> log;  // /LOG="file"

  // No questions: the wizard's pages are passed with their defaults.
  bool Unattended() const { return silent || very_silent; }
  // An unattended run the user cannot stop: no Cancel button, and the window does not close
  // when asked to.
  bool NoCancel() const { return no_cancel && Unattended(); }
};

// Takes the switches out of args and returns them; what remains is the title text or the
// source directory as before. A switch starts with "/" or "-", its name in either letter
// case; the values of /DIR and /LOG may be in double quotes. Anything else, unknown switches included,
// stays in args.
SetupSwitches TakeSetupSwitches(std::vector<String>& args);
// Whether TakeSetupSwitches would take arg out as one of the switches.
bool IsSetupSwitch(const String& arg);

// The text of /? : the switches and the exit codes.
String SetupSwitchesHelp();

}  // namespace trevosa
