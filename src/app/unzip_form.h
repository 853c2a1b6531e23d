// TUNZIP: the small window that expands the payload beside the setup program (disk.001,
// disk.002, ... in SourceDir) into WorkDir, asks for missing disks, copies the program and its
// two configuration files there and has the setup window load the configuration.
#pragma once

#include <cstdint>

#include "app/appended_setup_files.h"
#include "app/front_end.h"
#include "segment/seg_comp_ez.h"
#include "ui/data_controls.h"
#include "ui/display_screen.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/screen_runs.h"

namespace trevosa::app {

inline constexpr const char* kUnzipCaption = "Trevosa - Setup";
inline constexpr const char* kUnzipLabel =
    "Trevosa is De-Compressing files needed to Setup the Wizard. Please Standby.";
inline constexpr const char* kExpandErrorMessage = "Error Expanding Files!!";

class TUNZIP : public ui::TForm {
 public:
  // screen: the setup window whose run state the expansion fills. appended: the setup files
  // the program carries, shown in SourceDir; null when they lie beside it as files.
  explicit TUNZIP(ui::TDisplayScreen& screen, AppendedSetupFiles* appended = nullptr);
  ~TUNZIP() override;

  // Window events.
  void FormShow();
  void Timer1Timer();
  void FormClose();

  // Expands the set into WorkDir and loads the configuration; a failure is shown and leaves
  // ExpandFailed set. Closes the window either way.
  void ExpandPayload();

  // Events of SegCompEZ1.
  void SegCompEZ1SegBefore(TSegMode SegMode, const String& SegName, uint16_t SegNumber);
  void SegCompEZ1CheckFile(String& filepath, TCProcessMode mode);

  // The controls and the component, by their design names.
  ui::TLabel* Label1;
  ui::TProgressBar* ProgressBar1;
  ui::TTimer* Timer1;
  TSegCompEZ SegCompEZ1;

 private:
  // What the segment component asks of its owning window.
  class Owner : public TSegOwner {
   public:
    explicit Owner(TUNZIP& form) : form_(form) {}
    void ProcessMessages() override { form_.ProcessMessages(); }
    void Repaint() override { form_.Repaint(); }

   private:
    TUNZIP& form_;
  };

  void BuildDesign();
  void CopyToWorkDir(const String& name);
  void StepProgress();
  void ClearSegmentLists();

  ui::TDisplayScreen& screen_;
  TRunState& state_;
  AppendedSetupFiles* appended_;
  FileSystem& source_files_;  // where SourceDir's setup files are read
  Owner owner_;
};

// The setup window's expander seam: a TUNZIP shown modally by the front end.
class UnzipExpander : public ui::ExpanderRunner {
 public:
  explicit UnzipExpander(FrontEnd& front, AppendedSetupFiles* appended = nullptr)
      : front_(front), appended_(appended) {}
  void ShowModal(ui::TDisplayScreen& screen) override;

 private:
  FrontEnd& front_;
  AppendedSetupFiles* appended_;
};

}  // namespace trevosa::app
