/*
 * Plays user actions on a form from script text. Run splits the script into lines, ScriptCommand
 * drops blank and comment lines, and RunLine maps the first word to one of the public actions,
 * which callers can also use directly. Actions on a named control go through Usable first, so they
 * end in a ScriptError when a user could not reach that control. Dialog answers are queued, so
 * they have to come before the action that opens the dialog.
 */
#include "ui/headless/script_driver.h"

#include <sstream>

#include "platform/sim/scripted_dialogs.h"
#include "ui/buttons.h"
#include "ui/data_controls.h"
#include "ui/headless/control_dump.h"

namespace trevosa::ui::headless {

TControl& ScriptDriver::Usable(const String& name) {
  TControl* c = form_.Find(name);
  if (!c) throw ScriptError("no control named " + name);
  if (!c->Showing()) throw ScriptError(name + " is not showing");
  // Every ancestor up to the form is asked as well, because a control can be enabled itself while
  // the panel around it is not.
  for (const TControl* p = c; p; p = p->Parent())
    if (!p->Enabled()) throw ScriptError(name + " is disabled");
  return *c;
}

sim::ScriptedDialogs& ScriptDriver::RequireDialogs() {
  if (!dialogs_) throw ScriptError("no scripted dialogs to answer");
  return *dialogs_;
}

void ScriptDriver::Click(const String& name) {
  TControl& c = Usable(name);
  if (auto* button = dynamic_cast<TButton*>(&c))
    button->Click();
  else if (auto* check = dynamic_cast<TCheckBox*>(&c))
    check->SetChecked(!check->Checked());
  else if (auto* radio = dynamic_cast<TRadioButton*>(&c))
    radio->SetChecked(true);
  else
    throw ScriptError(name + " cannot be clicked");
}

// Searches the tree with an explicit stack. Children are pushed in order and taken from the back,
// so later siblings are visited before earlier ones, and the first matching button ends the
// search.
void ScriptDriver::PressEnter() {
  std::vector<TControl*> stack{&form_};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    auto* button = dynamic_cast<TButton*>(c);
    if (button && button->Default() && button->Showing() && button->Enabled()) {
      button->Click();
      // The click may have changed the tree, and the stack holds plain pointers into it, so the
      // search must not go on.
      return;
    }
    for (auto& child : c->Children()) stack.push_back(child.get());
  }
  throw ScriptError("no default button is showing");
}

void ScriptDriver::SetText(const String& name, const String& text) {
  TControl& c = Usable(name);
  if (auto* memo = dynamic_cast<TMemo*>(&c)) {
    if (memo->ReadOnly()) throw ScriptError(name + " is read-only");
    memo->Lines().SetText(text);
    memo->LinesChanged();
    return;
  }
  if (!dynamic_cast<TDirectoryEdit*>(&c)) throw ScriptError(name + " is not an edit");
  c.SetCaption(text);
}

// A radio button accepts only checked=true; with false it ends in the error, like a control that
// is neither kind.
void ScriptDriver::SetChecked(const String& name, bool checked) {
  TControl& c = Usable(name);
  if (auto* check = dynamic_cast<TCheckBox*>(&c))
    check->SetChecked(checked);
  else if (auto* radio = dynamic_cast<TRadioButton*>(&c); radio && checked)
    radio->SetChecked(true);
  else
    throw ScriptError(name + " cannot be " + (checked ? "checked" : "unchecked"));
}

void ScriptDriver::ToggleRow(const String& name, int row) {
  auto* list = dynamic_cast<TListView*>(&Usable(name));
  if (!list) throw ScriptError(name + " is not a list view");
  if (!list->Checkboxes()) throw ScriptError(name + " shows no check boxes");
  if (row < 0 || row >= list->Count()) throw ScriptError(name + " has no row " + std::to_string(row));
  list->SetChecked(row, !list->Item(row).checked);
}

void ScriptDriver::AnswerNextMessage(MsgResult answer) { RequireDialogs().QueueAnswer(answer); }

void ScriptDriver::AnswerNextInput(const String& text) { RequireDialogs().QueueInput(text); }

void ScriptDriver::FireDueTimers() { form_.FireEnabledTimers(); }

void ScriptDriver::Resize(int width, int height) { form_.SetClientSize(width, height); }

String ScriptDriver::Dump() const { return DumpControls(form_); }

String ScriptCommand(const String& line) {
  const String trimmed = Trim(line);
  // Trimming comes first, so an indented # line is a comment as well; a # further along, as in
  // "text Edit1 #5", belongs to the command.
  return trimmed.empty() || trimmed[0] == '#' ? String() : trimmed;
}

MsgResult ParseAnswer(const String& word) {
  if (word == "ok") return MsgResult::OK;
  if (word == "cancel") return MsgResult::Cancel;
  if (word == "yes") return MsgResult::Yes;
  if (word == "no") return MsgResult::No;
  if (word == "all") return MsgResult::All;
  throw ScriptError("unknown answer " + word);
}

namespace {

int ParseNumber(const String& word) {
  auto n = ParseInteger(word);
  if (!n) throw ScriptError("not a number: " + word);
  return *n;
}

}  // namespace

String ScriptDriver::RunLine(const String& line) {
  String output;
  std::istringstream words(line);
  String verb, name;
  words >> verb;
  if (verb == "click") {
    words >> name;
    Click(name);
  } else if (verb == "enter") {
    PressEnter();
  } else if (verb == "text" || verb == "input") {
    if (verb == "text") words >> name;
    String rest;
    std::getline(words, rest);
    // Reading the name stops at the blank after it, so exactly one blank is removed and further
    // leading blanks stay in the value. With nothing after the name, rest stays empty and the text
    // is cleared.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    verb == "text" ? SetText(name, rest) : AnswerNextInput(rest);
  } else if (verb == "check" || verb == "uncheck") {
    words >> name;
    SetChecked(name, verb == "check");
  } else if (verb == "toggle") {
    String row;
    words >> name >> row;
    ToggleRow(name, ParseNumber(row));
  } else if (verb == "answer") {
    words >> name;
    AnswerNextMessage(ParseAnswer(name));
  } else if (verb == "timers") {
    FireDueTimers();
  } else if (verb == "resize") {
    String w, h;
    words >> w >> h;
    Resize(ParseNumber(w), ParseNumber(h));
  } else if (verb == "dump") {
    // Uses Find rather than Usable, so hidden and disabled controls can be dumped too.
    if (words >> name) {
      TControl* c = form_.Find(name);
      if (!c) throw ScriptError("no control named " + name);
      output += DumpLine(*c) + "\n";
    } else {
      output += Dump();
    }
  } else {
    throw ScriptError("unknown command " + verb);
  }
  return output;
}

String ScriptDriver::Run(const String& script) {
  String output;
  std::istringstream lines(script);
  String line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const String command = ScriptCommand(line);
    if (command.empty()) continue;
    try {
      output += RunLine(command);
    } catch (const ScriptError& e) {
      // Dump text gathered before the failing line is lost, since output is returned only when the
      // whole script succeeds.
      throw ScriptError("line " + std::to_string(number) + ": " + e.Message());
    }
  }
  return output;
}

}  // namespace trevosa::ui::headless
