/*
 * Plays a script against the program's windows, one line each time the shown form has no timer to
 * fire. Show loops until its form closes and leaves each step to Wait. The script position belongs
 * to the object, so a modal form carries on where the window beneath it stopped.
 */
#include "e2e/going_on_front_end.h"

#include <memory>
#include <sstream>

#include "app/headless_front_end.h"
#include "ui/form.h"
#include "ui/headless/headless_view.h"
#include "ui/headless/script_driver.h"

namespace trevosa::test {

GoingOnFrontEnd::GoingOnFrontEnd(const String& script) {
  std::istringstream in(script);
  for (String line; std::getline(in, line);)
    if (String command = ui::headless::ScriptCommand(line); !command.empty()) lines_.push_back(command);
}

void GoingOnFrontEnd::Show(ui::TForm& form, bool maximise) {
  // On the heap: GCC's dangling-pointer check cannot see that the view unhooks itself.
  const auto view = std::make_unique<ui::headless::HeadlessView>(form);
  if (maximise && form.WindowState() == ui::TWindowState::wsMaximized) form.SetClientSize(1024, 768);
  if (form.OnShow) form.OnShow();
  while (!form.Closed()) {
    if (!form.FireEnabledTimers()) Wait(form);
  }
}

void GoingOnFrontEnd::Wait(ui::TForm& form) {
  ui::headless::ScriptDriver driver(form, nullptr);
  if (next_ < lines_.size()) {
    if (auto action = before_line_.find(next_); action != before_line_.end()) action->second();
    driver.RunLine(lines_[next_++]);
    return;
  }
  const ui::TControl* finished = form.Find("Finished1");
  if (finished && finished->Showing() && finished->Enabled()) {
    driver.Click("Finished1");
    return;
  }
  throw ProgramEnded{app::WaitingFormText(form)};
}

}  // namespace trevosa::test
