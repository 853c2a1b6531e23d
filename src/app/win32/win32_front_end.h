// The front end of setup.exe: the forms as Win32 windows, the message loop, and modal loops
// with the program's other windows disabled.
#pragma once

#include "app/front_end.h"
#include "platform/services.h"

namespace trevosa::app {

class Win32FrontEnd : public FrontEnd {
 public:
  explicit Win32FrontEnd(Services& services) : services_(services) {}
  void Run(ui::TForm& main_form) override;
  void ShowModal(ui::TForm& form) override;

 private:
  Services& services_;
};

}  // namespace trevosa::app
