// The native view: realises a form of the control model as Win32 windows. Containers
// (form, panels, gradient panels, notebook pages, group boxes) are windows of our own class
// that paint themselves and their labels and pictures; buttons, check boxes, radio buttons,
// edits, the list view and progress bars are the system's controls. Model changes reach the
// windows through ControlChanged; clicks, typing and check marks go back into the model and
// fire its events.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/services.h"
#include "platform/win32/windows_api.h"
#include "ui/form.h"
#include "ui/win32/font_cache.h"

namespace trevosa::ui::win32 {

struct Realised;

class Win32View : public ControlView {
 public:
  // Creates the form's windows, hidden. owner: the window the form stays above (or null).
  // services: what the directory edit's browse button needs; null leaves it without effect.
  Win32View(TForm& form, Services* services, HWND owner = nullptr);
  ~Win32View() override;
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  TForm& Form() const { return form_; }
  HWND Window() const;
  // A window text for the task bar instead of the form's caption (for a window without a
  // frame, whose caption shows nowhere else); empty restores the caption.
  void SetTaskBarText(const String& text);
  // Shows the window as the form's state says: maximised, minimised, or normal and centred
  // on the screen; the first control that takes Tab gets the focus.
  void Show();

  void ProcessMessages() override;
  void Repaint(TForm& form) override;
  void ControlChanged(TControl& control) override;

  // The window realising control; null for labels and pictures (painted by their parent).
  HWND WindowOf(const TControl& control) const;
  // Moves the focus to the next (or previous) control that takes Tab, in the model's order.
  void FocusNext(bool forward);
  // Focuses the showing default button, else the first control that takes Tab and is not a
  // push button, else the first that takes Tab.
  void FocusFirst();
  // Presses the showing, enabled default (Enter) or cancel (Esc) button; false if there is none.
  bool PressDefault(bool cancel);

  // The window procedure of our own windows; public for the class's static entry.
  LRESULT Handle(Realised& node, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  Realised& Realise(TControl& control, Realised* parent);
  void ApplyWindowState();
  void Apply(Realised& node);
  void ApplyKind(Realised& node);
  void SyncListView(Realised& node);
  void SyncImage(Realised& node);
  void Paint(Realised& node);
  void OnCommand(WPARAM wparam, LPARAM lparam);
  LRESULT OnNotify(const NMHDR& header);
  LRESULT OnControlColor(HDC dc, HWND control);
  std::vector<HWND> TabStops();
  void Focus(HWND w);
  void FireDueTimers();
  void AdvanceAnimation(int id);
  void AddHint(Realised& node);
  HBRUSH Brush(TColor color);

  TForm& form_;
  Services* services_;
  FontCache fonts_;
  GdiTextMeasurer measurer_;
  std::map<const TControl*, std::unique_ptr<Realised>> nodes_;
  std::unordered_map<HWND, Realised*> by_window_;
  std::map<int, Realised*> by_id_;
  std::map<TColor, HBRUSH> brushes_;
  // When each enabled timer was last started or fired, in GetTickCount milliseconds.
  std::map<const TTimer*, DWORD> timer_starts_;
  String task_bar_text_;
  HWND tooltip_ = nullptr;
  HWND last_focus_ = nullptr;
  TWindowState shown_state_ = TWindowState::wsNormal;
  int next_id_ = 100;
  bool syncing_ = false;
  bool firing_timers_ = false;
};

// Runs every pending message of the thread's windows, with the keyboard use of dialogs (Tab,
// Enter, Esc, Alt+letter) in our forms.
void PumpPendingMessages();
// Translates and dispatches one message the same way.
void DispatchWithDialogKeys(MSG& message);

}  // namespace trevosa::ui::win32
