// A top-level window of the model: its controls, its timers, and the view that realises it.
#pragma once

#include <memory>
#include <vector>

#include "ui/control.h"
#include "ui/text_metric.h"

namespace trevosa::ui {

class TForm;

// What the logic asks of the view that shows a form. A view also hears of every change.
class ControlView {
 public:
  virtual ~ControlView() = default;
  // Let pending window messages run (paints, input), as Application.ProcessMessages does.
  virtual void ProcessMessages() = 0;
  // Paint the form now.
  virtual void Repaint(TForm& form) = 0;
  virtual void ControlChanged(TControl&) {}
};

// A one-shot or repeating timer. Nothing fires by itself: the view (or a test driver) calls
// Fire on the enabled timers when their interval has passed.
class TTimer {
 public:
  explicit TTimer(String name) : name_(std::move(name)) {}
  const String& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  int Interval() const { return interval_; }
  void SetInterval(int ms) { interval_ = ms; }
  TNotifyEvent OnTimer;
  void Fire() {
    if (enabled_ && OnTimer) OnTimer();
  }

 private:
  String name_;
  bool enabled_ = true;
  int interval_ = 1000;
};

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

class TForm : public TControl {
 public:
  explicit TForm(String name);
  ~TForm() override;

  void SetView(ControlView* view) { view_ = view; }
  // The measurer auto-sized controls use; null restores the fixed metric. Every control
  // sizes itself again.
  void SetTextMeasurer(const TextMeasurer* measurer);
  const TextMeasurer& Measurer() const { return measurer_ ? *measurer_ : DefaultTextMeasurer(); }
  ControlView* View() const { return view_; }

  TWindowState WindowState() const { return window_state_; }
  void SetWindowState(TWindowState state);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style) { border_style_ = style; }

  // The client size; a change runs OnResize.
  void SetClientSize(int width, int height);

  TTimer& AddTimer(String name);
  const std::vector<std::unique_ptr<TTimer>>& Timers() const { return timers_; }
  TTimer* FindTimer(std::string_view name);
  // Fires every enabled timer once, as time passing would; false when none was enabled.
  bool FireEnabledTimers();

  // Asks the form to close: OnCloseQuery may refuse; otherwise the form is closed.
  void Close();
  // The user asks to close the window (its close box, Alt+F4): Close, unless the program
  // does not let the user close it.
  void UserClose() {
    if (user_may_close_) Close();
  }
  void SetUserMayClose(bool may) { user_may_close_ = may; }
  bool Closed() const { return closed_; }

  void ProcessMessages();
  void Repaint();

  TNotifyEvent OnResize;
  // Runs once the front end has shown the form (at its size), before its message loop starts.
  TNotifyEvent OnShow;
  std::function<void(bool& can_close)> OnCloseQuery;

  void NotifyChanged(TControl& control);
  void Describe(PropertyList& out) const override;

 private:
  ControlView* view_ = nullptr;
  const TextMeasurer* measurer_ = nullptr;
  TWindowState window_state_ = TWindowState::wsNormal;
  TBorderStyle border_style_ = TBorderStyle::bsSizeable;
  std::vector<std::unique_ptr<TTimer>> timers_;
  bool closed_ = false;
  bool user_may_close_ = true;
};

}  // namespace trevosa::ui
