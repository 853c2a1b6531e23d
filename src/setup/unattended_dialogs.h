// The answers of an unattended run (/SILENT, /VERYSILENT): every box is answered without
// showing it, by the answer that never loses data. OK where OK is all there is; Cancel where
// there is one (a missing segment ends the run instead of asking again); No to Yes/No
// questions (the uninstaller keeps a file Windows may use; the installer does not install
// into a folder that holds files); the input box is cancelled.
#pragma once

#include "platform/dialogs.h"

namespace trevosa {

class UnattendedDialogs : public Dialogs {
 public:
  MsgResult MessageBox(const String&, const String&, MsgButtons buttons) override {
    switch (buttons) {
      case MsgButtons::OK: return MsgResult::OK;
      case MsgButtons::OKCancel: return MsgResult::Cancel;
      case MsgButtons::YesNo:
      case MsgButtons::YesNoAll: return MsgResult::No;
    }
    return MsgResult::Cancel;
  }
  std::optional<String> InputBox(const String&, const String&, const String&) override {
    return std::nullopt;
  }
};

}  // namespace trevosa
