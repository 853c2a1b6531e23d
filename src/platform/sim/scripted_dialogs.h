// Dialogs answered from a script; every box shown is recorded so tests can assert its text.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/dialogs.h"

namespace trevosa::sim {

class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    String kind;  // "message" or "input"
    String caption;
    String text;  // message text, or the input box's prompt
  };
  using LogFn = std::function<void(const String&)>;
  explicit ScriptedDialogs(LogFn log = nullptr) : log_(std::move(log)) {}

  // Runs when a box is shown and no answer is queued for it; it may queue one (the headless
  // program reads its script's next line here). The buttons of an input box are OK and Cancel.
  std::function<void(const Shown& box, MsgButtons buttons)> OnUnanswered;

  // Answers for the next boxes, in order. A message box with no queued answer gets OK
  // (Yes for a Yes/No box); an input box with none is cancelled.
  void QueueAnswer(MsgResult answer) { answers_.push_back(answer); }
  void QueueInput(std::optional<String> text) { inputs_.push_back(std::move(text)); }
  const std::vector<Shown>& shown() const { return shown_; }
  void ClearShown() { shown_.clear(); }

  MsgResult MessageBox(const String& text, const String& caption, MsgButtons buttons) override;
  std::optional<String> InputBox(const String& caption, const String& prompt,
                                 const String& initial) override;

 private:
  LogFn log_;
  std::deque<MsgResult> answers_;
  std::deque<std::optional<String>> inputs_;
  std::vector<Shown> shown_;
};

}  // namespace trevosa::sim
