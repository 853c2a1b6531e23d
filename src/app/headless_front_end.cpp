/*
 * Plays a script of user actions against forms and boxes that exist only in memory. Run and
 * ShowModal share Show, whose loop hands the form to WaitOnForm when no timer fires; an unanswered
 * box reaches WaitOnBox through the OnUnanswered callback. Both waits draw on one script position
 * through NextLine, so nested forms and boxes carry on where the outer wait stopped. A wait with
 * no line left, or a line that cannot be carried out, throws ScriptStop, which unwinds the Show
 * loops.
 */
#include "app/headless_front_end.h"

#include <ostream>
#include <sstream>

#include "ui/buttons.h"
#include "ui/headless/control_dump.h"
#include "ui/headless/headless_view.h"
#include "ui/headless/script_driver.h"
#include "ui/panels.h"

namespace trevosa::app {

namespace {

using Shown = sim::ScriptedDialogs::Shown;

String FirstWord(const String& command) { return command.substr(0, command.find(' ')); }

// Drops just one blank, so further leading blanks stay part of an input text; a lone verb gives an
// empty rest.
String AfterFirstWord(const String& command) {
  const size_t blank = command.find(' ');
  return blank == String::npos ? String() : command.substr(blank + 1);
}

const char* ButtonsText(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return "OK";
    case MsgButtons::OKCancel: return "OK, Cancel";
    case MsgButtons::YesNo: return "Yes, No";
    case MsgButtons::YesNoAll: return "Yes, No, All";
  }
  return "?";
}

// Must list the same buttons as ButtonsText: a MsgButtons value without a case would show as "?"
// there and refuse every answer here.
bool BoxHasButton(MsgButtons buttons, MsgResult answer) {
  switch (buttons) {
    case MsgButtons::OK: return answer == MsgResult::OK;
    case MsgButtons::OKCancel: return answer == MsgResult::OK || answer == MsgResult::Cancel;
    case MsgButtons::YesNo: return answer == MsgResult::Yes || answer == MsgResult::No;
    case MsgButtons::YesNoAll:
      return answer == MsgResult::Yes || answer == MsgResult::No || answer == MsgResult::All;
  }
  return false;
}

// Depth-first, in child order: the first showing notebook and the showing buttons.
void CollectWaitParts(const ui::TControl& c, const ui::TNotebook*& notebook, String& buttons) {
  // A hidden parent ends the descent, so a button on a hidden page is left out even if its own
  // Visible is true.
  if (!c.Visible()) return;
  if (auto* book = dynamic_cast<const ui::TNotebook*>(&c); book && !notebook) notebook = book;
  if (dynamic_cast<const ui::TButton*>(&c) && c.Enabled())
    buttons += (buttons.empty() ? "" : ", ") + c.Name() + " " + ui::Quoted(c.Caption());
  for (const auto& child : c.Children()) CollectWaitParts(*child, notebook, buttons);
}

}  // namespace

String WaitingFormText(const ui::TForm& form) {
  const ui::TNotebook* notebook = nullptr;
  String buttons;
  CollectWaitParts(form, notebook, buttons);
  String text = form.Name();
  if (notebook) text += " page " + std::to_string(notebook->PageIndex());
  return text + ": " + (buttons.empty() ? String("no buttons") : buttons);
}

String WaitingBoxText(const Shown& box, MsgButtons buttons) {
  return box.kind + " box " + ui::Quoted(box.caption) + ": " + ui::Quoted(box.text) + " [" +
         ButtonsText(buttons) + "]";
}

HeadlessFrontEnd::HeadlessFrontEnd(sim::ScriptedDialogs& dialogs, const String& script, std::ostream& out,
                                   Options options)
    : dialogs_(dialogs), out_(out), options_(options) {
  std::istringstream in(script);
  // Blank lines are kept, so an index plus one is the line number that Fail reports.
  for (String line; std::getline(in, line);) lines_.push_back(line);
  dialogs_.OnUnanswered = [this](const Shown& box, MsgButtons buttons) { WaitOnBox(box, buttons); };
}

// The callback holds this, and dialogs_ belongs to the caller and may outlive this object.
HeadlessFrontEnd::~HeadlessFrontEnd() { dialogs_.OnUnanswered = nullptr; }

void HeadlessFrontEnd::Run(ui::TForm& main_form) { Show(main_form, true); }

void HeadlessFrontEnd::ShowModal(ui::TForm& form) { Show(form, false); }

void HeadlessFrontEnd::ShowHelp(const String& text) { out_ << text << std::flush; }

void HeadlessFrontEnd::Show(ui::TForm& form, bool maximise) {
  ui::headless::HeadlessView view(form);
  // Takes the form off shown_ even when a ScriptStop passes through, so back() is again the form
  // beneath.
  struct OnScreen {
    std::vector<ui::TForm*>& shown;
    ~OnScreen() { shown.pop_back(); }
  } on_screen{shown_};
  shown_.push_back(&form);

  if (maximise && form.WindowState() == ui::TWindowState::wsMaximized) {
    form.SetClientSize(options_.screen_width, options_.screen_height);
  } else if (!maximise) {
    // Centres the form: 400 by 300 on a 1024 by 768 screen goes to 312, 234. One wider than the
    // screen gets a negative left edge.
    form.SetBounds((options_.screen_width - form.Width()) / 2, (options_.screen_height - form.Height()) / 2,
                   form.Width(), form.Height());
  }
  if (form.OnShow) form.OnShow();
  // No script line is used while timers still fire, nor when OnShow or a timer has already closed
  // the form.
  while (!form.Closed()) {
    if (!form.FireEnabledTimers()) WaitOnForm(form);
  }
}

std::optional<HeadlessFrontEnd::Line> HeadlessFrontEnd::NextLine() {
  while (next_line_ < lines_.size()) {
    const int number = static_cast<int>(++next_line_);
    String command = ui::headless::ScriptCommand(lines_[next_line_ - 1]);
    if (!command.empty()) return Line{number, std::move(command)};
  }
  return std::nullopt;
}

void HeadlessFrontEnd::Fail(const Line& line, const String& why) {
  throw ScriptStop{kExitScriptError, "line " + std::to_string(line.number) + ": " + why};
}

String HeadlessFrontEnd::RunOnForm(ui::TForm& form, const Line& line) {
  ui::headless::ScriptDriver driver(form, &dialogs_);
  try {
    return driver.RunLine(line.command);
  } catch (const ui::headless::ScriptError& e) {
    // Fail never returns, so no value is needed after the catch. A ScriptStop from a nested wait
    // is no ScriptError and passes through unchanged.
    Fail(line, e.Message());
  }
}

void HeadlessFrontEnd::WaitOnForm(ui::TForm& form) {
  // Written before a line is taken, so the last wait is still dumped when the script has run out.
  if (options_.dump) out_ << "== " << WaitingFormText(form) << "\n" << ui::headless::DumpShowingControls(form) << std::flush;
  const std::optional<Line> line = NextLine();
  if (!line) throw ScriptStop{kExitScriptEnded, "waiting: " + WaitingFormText(form)};
  const String verb = FirstWord(line->command);
  if (verb == "answer" || verb == "input") Fail(*line, "no message box is showing");
  out_ << RunOnForm(form, *line) << std::flush;
}

void HeadlessFrontEnd::WaitOnBox(const Shown& box, MsgButtons buttons) {
  for (;;) {
    if (options_.dump) out_ << "== " << WaitingBoxText(box, buttons) << "\n" << std::flush;
    const std::optional<Line> line = NextLine();
    if (!line) throw ScriptStop{kExitScriptEnded, "waiting: " + WaitingBoxText(box, buttons)};
    // Looking at the screen is allowed while a box is up; nothing else behind it is.
    if (FirstWord(line->command) == "dump" && !shown_.empty()) {
      out_ << RunOnForm(*shown_.back(), *line) << std::flush;
      continue;
    }
    // One queued answer ends the wait. A dump line with no form on the screen also lands here, and
    // is refused.
    QueueBoxAnswer(*line, box, buttons);
    return;
  }
}

void HeadlessFrontEnd::QueueBoxAnswer(const Line& line, const Shown& box, MsgButtons buttons) {
  const String verb = FirstWord(line.command);
  const String rest = AfterFirstWord(line.command);
  if (box.kind == "input") {
    if (verb == "input") {
      dialogs_.QueueInput(rest);
      return;
    }
    if (verb == "answer" && rest == "cancel") {
      // No value means cancelled, unlike a bare "input" line, which queues an empty text.
      dialogs_.QueueInput(std::nullopt);
      return;
    }
    Fail(line, "an input box is waiting for \"input TEXT\" or \"answer cancel\": " + WaitingBoxText(box, buttons));
  }
  if (verb != "answer") Fail(line, "a message box is waiting for an answer: " + WaitingBoxText(box, buttons));
  MsgResult answer{};
  try {
    answer = ui::headless::ParseAnswer(rest);
  } catch (const ui::headless::ScriptError& e) {
    Fail(line, e.Message());
  }
  // A valid answer may still not be on this box: All is refused for YesNo and accepted for
  // YesNoAll.
  if (!BoxHasButton(buttons, answer)) Fail(line, "the box has no button \"" + rest + "\": " + WaitingBoxText(box, buttons));
  dialogs_.QueueAnswer(answer);
}

}  // namespace trevosa::app
