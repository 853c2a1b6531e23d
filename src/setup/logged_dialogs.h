// Message boxes and input boxes as the run log records them: each box's caption and text and
// the answer it got, from the user or, unattended, the documented default.
#pragma once

#include "platform/dialogs.h"
#include "setup/run_log.h"

namespace trevosa {

class LoggedDialogs : public Dialogs {
 public:
  explicit LoggedDialogs(Dialogs& inner) : inner_(inner) {}
  void SetLog(RunLog* log) { log_ = log; }

  MsgResult MessageBox(const String& text, const String& caption, MsgButtons buttons) override {
    const MsgResult answer = inner_.MessageBox(text, caption, buttons);
    if (log_) log_->Write("Box \"" + caption + "\": " + text + " -> " + MsgResultName(answer));
    return answer;
  }
  std::optional<String> InputBox(const String& caption, const String& prompt, const String& initial) override {
    std::optional<String> answer = inner_.InputBox(caption, prompt, initial);
    if (log_) log_->Write("Input box \"" + caption + "\": " + prompt + " -> " + (answer ? "\"" + *answer + "\"" : "Cancel"));
    return answer;
  }

 private:
  Dialogs& inner_;
  RunLog* log_ = nullptr;
};

}  // namespace trevosa
