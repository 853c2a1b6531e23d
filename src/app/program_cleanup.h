// What the program does when the setup window is destroyed: removes the work directory after
// an install, starts the self-delete batch after an uninstall.
#pragma once

#include "ui/screen_runs.h"

namespace trevosa::app {

// The batch the uninstall preparation writes; it removes the program's copy after it ends.
inline constexpr const char* kSelfDeleteBatch = "\\temp\\trevosa.bat";

class ProgramCleanup : public ui::WindowCleanup {
 public:
  void FormDestroy(ui::TDisplayScreen& screen) override;
};

}  // namespace trevosa::app
