/*
 * Carries out what follows a finished install. Finished1Click runs the launch list one program at
 * a time, removes the work directory, and then either starts the installed program or handles a
 * restart before closing the screen. Progress goes to a label and to the run log, and messages are
 * pumped between steps so that the label repaints.
 */
#include "install/finish_actions.h"

#include "setup/window_routines.h"

namespace trevosa::install {

namespace {

constexpr int kShowWindow = 5;  // SW_SHOW

}  // namespace

// The whole strings are passed: a name cut to a fixed buffer would start another program.
void LaunchFile(Shell& shell, const String& file, const String& parameters, const String& directory,
                int show_mode) {
  shell.ShellExecuteDefault(file, parameters, directory, show_mode);
}

void Finished1Click(ui::TDisplayScreen& screen, TWinReboot& reboot, const TreeRemover& remove_tree) {
  Services& services = screen.services();
  TRunState& state = screen.RunState();
  if (state.LaunchList.Count() > 0) {
    screen.RxLabel2->SetCaption("Launching External Applications");
    screen.ProcessMessages();
  }
  screen.ProcessMessages();
  // Each program runs from WorkDir, so the directory goes only after the last has ended.
  for (const auto& entry : state.LaunchList) {
    state.Log.Write("Running " + entry.text + " and waiting for it to end");
    // The path is quoted so that one with spaces is taken as a single program name.
    RunAndWait(services.shell, QuoteProgramPath(entry.text), kShowWindow);
  }
  screen.ProcessMessages();
  screen.RxLabel2->SetCaption("Removing Up Tempoary Files");
  screen.ProcessMessages();
  remove_tree(services, state.WorkDir);
  state.Log.Write("Removing the temporary folder " + state.WorkDir);
  // Starting the program takes precedence: with both options checked, no restart is made here.
  if (screen.LaunchItOption->Checked()) {
    const String program = screen.LaunchIt->Caption();
    state.Log.Write("Starting " + program);
    // The caption holds the full path; its name and its directory are passed separately, so the
    // program starts in its own folder.
    LaunchFile(services.shell, ExtractFileName(program), String(), ExtractFilePath(program), kShowWindow);
  } else if (screen.reboot->Checked()) {
    // Tested first, so no_restart wins even when force_restart is set too.
    if (state.Switches.no_restart) {
      state.Log.Write("Windows must be restarted; not restarting (/NORESTART)");
    } else if (state.Switches.Unattended() && !state.Switches.force_restart) {
      state.Log.Write("Windows must be restarted; an unattended run leaves that to the administrator (/FORCERESTART)");
    } else {
      state.Log.Write("Restarting Windows");
      reboot.Reboot(EWX_REBOOT_);
    }
  }
  screen.RxLabel2->SetCaption("Install Completed");
  screen.ProcessMessages();
  screen.Close();
}

}  // namespace trevosa::install
