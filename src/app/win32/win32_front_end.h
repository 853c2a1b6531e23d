// The front end of setup.exe: the forms as Win32 windows, the message loop, and modal loops
// with the program's other windows disabled.
#pragma once

#include "app/front_end.h"
#include "platform/services.h"

namespace trevosa::app {

class Win32FrontEnd : public FrontEnd {
 public:
  explicit Win32FrontEnd(Services& services) : services_(services) {}
  // The main window has no frame, so its window text shows nowhere but in the task bar:
  // it carries the application title there.
  void SetApplicationTitle(const String& title) override { title_ = title; }
  void Run(ui::TForm& main_form) override;
  void ShowModal(ui::TForm& form) override;
  void ShowHelp(const String& text) override { services_.dialogs.MessageBox(text, title_, MsgButtons::OK); }

 private:
  Services& services_;
  String title_;
};

}  // namespace trevosa::app
