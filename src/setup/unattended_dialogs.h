// The answers of an unattended run (/SILENT, /VERYSILENT): every box is answered without
// showing it, by the answer that never loses data. OK where OK is all there is; Cancel where
// there is one (a missing segment ends the run instead of asking again); No to Yes/No
// questions (the uninstaller keeps a file Windows may use; the installer does not install
// into a folder that holds files); the input box is cancelled.
#pragma once

#include <vector>

#include "platform/dialogs.h"

namespace trevosa {

class UnattendedDialogs : public Dialogs {
 public:
  MsgResult MessageBox(const String& text, const String& caption, MsgButtons buttons) override {
    answered_.push_back(caption + ": " + text);
    switch (buttons) {
      case MsgButtons::OK: return MsgResult::OK;
      case MsgButtons::OKCancel: return MsgResult::Cancel;
      case MsgButtons::YesNo:
      case MsgButtons::YesNoAll: return MsgResult::No;
    }
    return MsgResult::Cancel;
  }
  std::optional<String> InputBox(const String& caption, const String& prompt, const String&) override {
    answered_.push_back(caption + ": " + prompt);
    return std::nullopt;
  }
  // "caption: text" of every box answered, in order.
  const std::vector<String>& Answered() const { return answered_; }

 private:
  std::vector<String> answered_;
};

}  // namespace trevosa
