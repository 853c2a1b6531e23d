// The shell's folder dialog as the directory edit's picker: the new-style dialog, which can
// make a folder, with an edit box where the user may type a directory that does not exist yet.
#pragma once

#include "platform/win32/windows_api.h"
#include "ui/data_controls.h"

namespace trevosa::ui::win32 {

class ShellDirectoryPicker : public DirectoryPicker {
 public:
  explicit ShellDirectoryPicker(HWND owner) : owner_(owner) {}
  std::optional<String> PickDirectory(const String& initial) override;

 private:
  HWND owner_;
};

}  // namespace trevosa::ui::win32
