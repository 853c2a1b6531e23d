// Administrator rights of the running program (User Account Control): whether it has them, and
// starting the program again with them.
#pragma once

#include "base/text.h"

namespace trevosa {

// How a start with administrator rights went.
struct ElevatedRun {
  enum class Outcome { Ran, Declined, Failed };
  Outcome outcome = Outcome::Failed;
  int exit_code = 0;  // the program's, when it ran
  String reason;      // why it did not run
};

class Elevation {
 public:
  virtual ~Elevation() = default;
  // Whether the program runs with administrator rights: its token is elevated (TokenElevation),
  // or, on a Windows without User Account Control, its user is an administrator.
  virtual bool IsElevated() = 0;
  // Starts this program's own executable again with administrator rights (ShellExecuteEx with
  // the "runas" verb; Windows asks the user for consent), with parameters as its command line and
  // the current directory as its own, and waits for it to end. Declined when the user refused
  // the consent prompt (ERROR_CANCELLED).
  virtual ElevatedRun RunSelfElevated(const String& parameters) = 0;
};

}  // namespace trevosa
