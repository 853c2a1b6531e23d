// Drives a form the way a user would, for tests and for the headless program. Every action
// checks that a user could do it (the control exists, is showing and enabled) and throws
// ScriptError otherwise.
//
// Script lines (blank lines and lines starting with # are skipped):
//   click NAME            press a button, or click a check box / radio button
//   enter                 press the default button
//   text NAME VALUE...    set an edit's text (the rest of the line, may be empty)
//   check NAME / uncheck NAME
//   toggle NAME ROW       toggle the check mark of a list-view row (0-based)
//   answer ok|cancel|yes|no|all   the answer to the next message box
//   input TEXT...         the text for the next input box
//   timers                fire every enabled timer once
//   resize WIDTH HEIGHT   resize the form's client area
//   dump                  append the dump of the whole form to the output
//   dump NAME             append the dump line of one control
#pragma once

#include "base/exceptions.h"
#include "platform/dialogs.h"
#include "ui/form.h"

namespace trevosa::sim {
class ScriptedDialogs;
}

namespace trevosa::ui::headless {

TREVOSA_EXCEPTION(ScriptError, Exception);

// The command a script line holds: the line trimmed, or empty for a blank or comment line.
String ScriptCommand(const String& line);
// The answer a word of an "answer" line names; throws ScriptError for an unknown word.
MsgResult ParseAnswer(const String& word);

class ScriptDriver {
 public:
  // dialogs may be null when the script answers no message boxes.
  ScriptDriver(TForm& form, sim::ScriptedDialogs* dialogs) : form_(form), dialogs_(dialogs) {}

  void Click(const String& name);
  void PressEnter();
  void SetText(const String& name, const String& text);
  void SetChecked(const String& name, bool checked);
  void ToggleRow(const String& name, int row);
  void AnswerNextMessage(MsgResult answer);
  void AnswerNextInput(const String& text);
  // Fires each timer that is enabled when the call starts and still enabled at its turn.
  void FireDueTimers();
  void Resize(int width, int height);
  String Dump() const;

  // Runs a script; gives the text its dump lines produced.
  String Run(const String& script);
  // Runs one command (a line as ScriptCommand gives it); gives the text a dump produced.
  String RunLine(const String& command);

 private:
  TControl& Usable(const String& name);
  sim::ScriptedDialogs& RequireDialogs();

  TForm& form_;
  sim::ScriptedDialogs* dialogs_;
};

}  // namespace trevosa::ui::headless
