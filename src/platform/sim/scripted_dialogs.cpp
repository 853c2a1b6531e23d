/*
 * Answers dialog boxes from two queues, one for message boxes and one for input boxes. A call
 * records the box in shown_, gives OnUnanswered a chance to fill an empty queue, takes the front
 * answer or a default, and logs the outcome.
 */
#include "platform/sim/scripted_dialogs.h"

namespace trevosa::sim {

MsgResult ScriptedDialogs::MessageBox(const String& text, const String& caption, MsgButtons buttons) {
  shown_.push_back({"message", caption, text});
  // Runs before the queue is read, so an answer it adds serves this very box.
  if (answers_.empty() && OnUnanswered) OnUnanswered(shown_.back(), buttons);
  MsgResult answer = (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoAll) ? MsgResult::Yes : MsgResult::OK;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  if (log_) log_("message [" + caption + "] " + text + " -> " + MsgResultName(answer));
  return answer;
}

std::optional<String> ScriptedDialogs::InputBox(const String& caption, const String& prompt, const String& initial) {
  shown_.push_back({"input", caption, prompt});
  if (inputs_.empty() && OnUnanswered) OnUnanswered(shown_.back(), MsgButtons::OKCancel);
  std::optional<String> answer;
  if (!inputs_.empty()) {
    // A queued nullopt cancels the box, just as an empty queue does.
    answer = inputs_.front();
    inputs_.pop_front();
  }
  (void)initial;
  if (log_) log_("input [" + caption + "] " + prompt + " -> " + (answer ? "\"" + *answer + "\"" : String("Cancel")));
  return answer;
}

}  // namespace trevosa::sim
