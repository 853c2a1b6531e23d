#include "app/setup_program.h"

#include "app/appended_setup_files.h"
#include "app/elevated_copy.h"
#include "app/program_start.h"
#include "app/run_log_lines.h"
#include "app/segment_set_check.h"
#include "app/unzip_form.h"
#include "app/windowless_front_end.h"
#include "install/installer.h"
#include "setup/logged_dialogs.h"
#include "setup/setup_lock.h"
#include "setup/unattended_dialogs.h"
#include "transaction/recovery.h"
#include "transaction/transaction.h"
#include "ui/display_screen.h"
#include "uninstall/mp_del_tree.h"
#include "uninstall/screen_cleanup.h"
#include "uninstall/uninstall_run.h"

namespace trevosa::app {

namespace {

// The title the removal works on: the installed log's, else the command line's.
String UninstallTitleAtStart(Services& services, const ui::StartInfo& start) {
  const String logged = uninstall::LogTitle(services, IncludeTrailingBackslash(start.start_dir));
  return logged.empty() ? JoinArguments(start.args) : logged;
}

}  // namespace

int RunSetupProgram(Services& services, FrontEnd& front, const std::vector<String>& args, const String& program_file) {
  const ProgramStart start = StartProgram(services, args, program_file);
  front.SetApplicationTitle(start.title);
  if (start.start.switches.help) {
    front.ShowHelp(SetupSwitchesHelp());
    return kExitSuccess;
  }
  // Before anything is written, the run log included: the copy writes its own.
  std::optional<ElevatedRun> elevated;
  if (NeedsElevatedCopy(services, start)) {
    elevated = services.elevation.RunSelfElevated(ElevatedCopyParameters(start, args));
    if (elevated->outcome == ElevatedRun::Outcome::Ran) return elevated->exit_code;
  }

  // Unattended, no box is shown: each gets its documented answer. Every box, shown or not,
  // goes into the run log.
  UnattendedDialogs unattended;
  LoggedDialogs dialogs(start.start.switches.Unattended() ? unattended : services.dialogs);
  Services run_services{services.files, services.profiles, services.registry, services.shell, services.clock, dialogs,
                        services.mutexes, services.elevation};
  RunLog log;
  if (!OpenRunLog(run_services, start, log)) {
    // The administrator asked for a record of the run; a run without it would look like one
    // that left none.
    dialogs.MessageBox("Cannot write the log file " + *start.start.switches.log, kInstallTitle, MsgButtons::OK);
    return kExitFailed;
  }
  WriteLogHeader(run_services, start, args, log);
  // Refused before anything is done: the scope asked for, or the rights it needs.
  if (elevated || start.scope_refusal) {
    const String text = elevated ? ElevationFailedText(start, elevated->reason) : *start.scope_refusal;
    const int code = elevated && elevated->outcome == ElevatedRun::Outcome::Declined ? kExitCancelled : kExitFailed;
    log.Write("Stopped: " + text);
    dialogs.SetLog(&log);
    dialogs.MessageBox(text, kInstallTitle, MsgButtons::OK);
    WriteLogResult(code, log);
    return code;
  }
  // An install that a power loss or a kill ended half-way is undone before anything else.
  for (const transaction::Recovered& r :
       transaction::RecoverUnfinishedInstalls(run_services, [&log](const String& line) { log.Write(line); }))
    dialogs.MessageBox(transaction::RecoveryMessage(r), kInstallTitle, MsgButtons::OK);
  // Every change of the install run goes through the transaction's journal.
  transaction::Transaction txn(run_services);
  ui::TDisplayScreen screen(txn.Journaled(), start.start);
  TRunState& state = screen.RunState();
  state.Log = std::move(log);
  dialogs.SetLog(&state.Log);

  // An install from a program that carries its setup files reads them from its own file.
  std::unique_ptr<AppendedSetupFiles> appended;
  if (!start.start.uninstall_mode) {
    appended = OpenAppendedSetupFiles(screen.services().files,
                                      program_file.empty() ? state.SourceDir + kProgramFileName : program_file,
                                      state.SourceDir);
    if (appended) state.Log.Write("Setup files: appended to " + appended->ProgramFile());
  }

  WindowlessFrontEnd windowless;
  FrontEnd& shown_by = start.start.switches.very_silent ? windowless : front;
  UnzipExpander expander(shown_by, appended.get());
  install::TInstaller installer(txn, uninstall::RemoveTree);
  uninstall::UninstallRun uninstaller(start.start.args);
  uninstall::ScreenCleanup cleanup(&uninstaller);
  screen.SetExpanderRunner(&expander);
  screen.SetInstallRunner(&installer);
  screen.SetUninstallPreparer(&uninstaller);
  screen.SetWindowCleanup(&cleanup);

  // A removal knows its application from the start: the installed log names it. An install
  // needs its segment set.
  const bool may_run = start.start.uninstall_mode
                           ? ClaimSetupOf(run_services, state, UninstallTitleAtStart(run_services, start.start))
                           : appended || SegmentSetBesideProgram(run_services, state, start.start.args);
  if (may_run) shown_by.Run(screen);
  if (windowless.Stalled()) {
    state.Log.Write("Stopped: the run waited for a user, and /VERYSILENT has none");
    state.RunFailed = true;
  }
  screen.FormDestroy();
  const int code = ExitCodeOf(state);
  WriteLogResult(code, state.Log);
  return code;
}

}  // namespace trevosa::app
