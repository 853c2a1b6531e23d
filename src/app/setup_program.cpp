#include "app/setup_program.h"

#include "app/program_cleanup.h"
#include "app/program_start.h"
#include "app/unzip_form.h"
#include "ui/display_screen.h"

namespace trevosa::app {

int RunSetupProgram(Services& services, FrontEnd& front, const std::vector<String>& args) {
  const ProgramStart start = StartProgram(services, args);
  front.SetApplicationTitle(start.title);

  ui::TDisplayScreen screen(services, start.start);
  UnzipExpander expander(front);
  ProgramCleanup cleanup;
  screen.SetExpanderRunner(&expander);
  screen.SetWindowCleanup(&cleanup);

  front.Run(screen);
  screen.FormDestroy();
  return screen.RunState().ExpandFailed ? kExitExpandFailed : kExitDone;
}

}  // namespace trevosa::app
