/*
 * Runs the setup program in this process on a simulated machine, either driven by a script or with
 * a front end the caller supplies. Both ways set the current directory first, then turn the
 * exceptions that cut a run short into fields of the result. What the program left to run
 * afterwards is started only once the run has ended.
 */
#include "e2e/program_run.h"

#include <sstream>

#include "app/headless_front_end.h"
#include "app/setup_program.h"
#include "e2e/going_on_front_end.h"

namespace trevosa::test {

ProgramRun RunSetup(sim::SimMachine& machine, const String& cwd, const String& script,
                    const std::vector<String>& args) {
  ProgramRun run;
  if (!machine.services().files.SetCurrentDirectory(cwd)) {
    run.exit_code = 2;
    run.stop_message = "no directory " + cwd;
    return run;
  }
  std::ostringstream out;
  {
    app::HeadlessFrontEnd front(machine.dialogs(), script, out, {});
    try {
      run.exit_code = app::RunSetupProgram(machine.services(), front, args);
    } catch (const app::ScriptStop& stop) {
      run.exit_code = stop.exit_code;
      run.stop_message = stop.message;
    }
  }
  run.output = out.str();
  if (run.exit_code == 0) machine.RunPendingAfterExit();
  return run;
}

EndedRun RunSetupWith(sim::SimMachine& machine, app::FrontEnd& front, const String& cwd,
                      const std::vector<String>& args) {
  EndedRun run;
  if (!machine.services().files.SetCurrentDirectory(cwd)) throw Exception("no directory " + cwd);
  try {
    run.exit_code = app::RunSetupProgram(machine.services(), front, args);
    // Reached only when the program returned; after a throw this stays false and the exit code
    // stays -1.
    run.ended_by_itself = true;
  } catch (const ProgramEnded& ended) {
    run.waiting_on = ended.waiting_on;
  } catch (const std::exception& e) {
    run.escaped = e.what();
  }
  if (run.ended_by_itself) machine.RunPendingAfterExit();
  return run;
}

}  // namespace trevosa::test
