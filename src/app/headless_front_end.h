// The front end of the Linux program: forms live in the headless model, a script of user
// actions answers every wait. Whenever the program waits for the user (a form with no timer
// due, a message box, an input box) the script's next line runs; enabled timers fire by
// themselves before that, so a deferred start needs no line.
#pragma once

#include <iosfwd>
#include <optional>
#include <vector>

#include "app/front_end.h"
#include "platform/sim/scripted_dialogs.h"

namespace trevosa::app {

// Ends a headless run early: the program waits and the script has no line left (exit 1,
// the message says what it waits for), or a line asks what a user could not do (exit 2, the
// message names the line). Deliberately no Exception: nothing in the program may catch it.
struct ScriptStop {
  int exit_code;
  String message;
};

inline constexpr int kExitScriptEnded = 1;
inline constexpr int kExitScriptError = 2;

class HeadlessFrontEnd : public FrontEnd {
 public:
  struct Options {
    bool dump = false;  // print what the user sees at every wait
    int screen_width = 1024;
    int screen_height = 768;
  };
  // Answers the boxes of dialogs from script; dumps go to out.
  HeadlessFrontEnd(sim::ScriptedDialogs& dialogs, const String& script, std::ostream& out, Options options);
  ~HeadlessFrontEnd() override;
  HeadlessFrontEnd(const HeadlessFrontEnd&) = delete;
  HeadlessFrontEnd& operator=(const HeadlessFrontEnd&) = delete;

  void SetApplicationTitle(const String& title) override { title_ = title; }
  const String& ApplicationTitle() const { return title_; }
  void Run(ui::TForm& main_form) override;
  void ShowModal(ui::TForm& form) override;
  void ShowHelp(const String& text) override;

 private:
  struct Line {
    int number;
    String command;
  };
  void Show(ui::TForm& form, bool maximise);
  void WaitOnForm(ui::TForm& form);
  void WaitOnBox(const sim::ScriptedDialogs::Shown& box, MsgButtons buttons);
  void QueueBoxAnswer(const Line& line, const sim::ScriptedDialogs::Shown& box, MsgButtons buttons);
  std::optional<Line> NextLine();
  String RunOnForm(ui::TForm& form, const Line& line);
  [[noreturn]] static void Fail(const Line& line, const String& why);

  sim::ScriptedDialogs& dialogs_;
  std::vector<String> lines_;
  size_t next_line_ = 0;
  std::ostream& out_;
  Options options_;
  String title_;
  std::vector<ui::TForm*> shown_;  // the forms on the screen, the top one last
};

// What a user sees of a waiting form: its name, the notebook page and the buttons on offer.
String WaitingFormText(const ui::TForm& form);
// A box as the user sees it: kind, caption, text and buttons.
String WaitingBoxText(const sim::ScriptedDialogs::Shown& box, MsgButtons buttons);

}  // namespace trevosa::app
