// One run of the setup program on a simulated machine, as `setup --machine DIR --cwd CWD
// --script FILE ARG...` runs it, in this process: program start, the window, its runs, the
// clean-up, and what the program left to run after it ended (the self-delete batch).
#pragma once

#include <vector>

#include "base/text.h"
#include "app/front_end.h"
#include "platform/sim/sim_machine.h"

namespace trevosa::test {

struct ProgramRun {
  int exit_code = 0;   // 0 the program ended, 1 it waits with the script used up, 2 a script error
  String output;       // dump lines of the script
  String stop_message;  // what it waits for (1), or the script line it could not do (2)
};

ProgramRun RunSetup(sim::SimMachine& machine, const String& cwd, const String& script,
                    const std::vector<String>& args = {});

// Runs the program with front (a front end of the tests); the program either ends by itself
// (then what it left to run after exit runs too) or is ended from outside when front gives up.
struct EndedRun {
  bool ended_by_itself = false;
  int exit_code = -1;  // when it ended by itself
  String waiting_on;  // what the program waited for when it was ended
  String escaped;     // the text of an error that escaped the program (it crashed)
};
EndedRun RunSetupWith(sim::SimMachine& machine, app::FrontEnd& front, const String& cwd,
                      const std::vector<String>& args = {});

}  // namespace trevosa::test
