// Modal message boxes and the input box.
#pragma once

#include <optional>

#include "base/text.h"

namespace trevosa {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoAll };
enum class MsgResult { OK, Cancel, Yes, No, All };

// "OK", "Cancel", "Yes", "No", "All": an answer as logs name it.
inline const char* MsgResultName(MsgResult answer) {
  switch (answer) {
    case MsgResult::OK: return "OK";
    case MsgResult::Cancel: return "Cancel";
    case MsgResult::Yes: return "Yes";
    case MsgResult::No: return "No";
    case MsgResult::All: return "All";
  }
  return "?";
}

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MsgResult MessageBox(const String& text, const String& caption, MsgButtons buttons) = 0;
  // The text entered, or nullopt when the user cancelled.
  virtual std::optional<String> InputBox(const String& caption, const String& prompt,
                                         const String& initial) = 0;
};

}  // namespace trevosa
