// A front end for walks over many runs: the user does the script's lines whenever the program
// waits on a window, takes the default answer of every message box (OK, Yes), presses
// "&Finished" once the lines are used up and the Finished page shows, and otherwise gives up:
// the program is ended from outside, as a user ends a program that offers no way on.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "app/front_end.h"
#include "base/text.h"

namespace trevosa::test {

// Thrown through the program when the user gives up; what the program waited for.
struct ProgramEnded {
  String waiting_on;
};

class GoingOnFrontEnd : public app::FrontEnd {
 public:
  explicit GoingOnFrontEnd(const String& script);
  // Runs action just before the script's line number line (0-based, comments not counted).
  void BeforeLine(size_t line, std::function<void()> action) { before_line_[line] = std::move(action); }

  void SetApplicationTitle(const String&) override {}
  void Run(ui::TForm& main_form) override { Show(main_form, true); }
  void ShowModal(ui::TForm& form) override { Show(form, false); }
  void ShowHelp(const String&) override {}

 private:
  void Show(ui::TForm& form, bool maximise);
  void Wait(ui::TForm& form);

  std::vector<String> lines_;
  size_t next_ = 0;
  std::map<size_t, std::function<void()>> before_line_;
};

}  // namespace trevosa::test
