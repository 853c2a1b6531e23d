/*
 * Passes a form's state changes and paint requests on to its view, or drops them while no view is
 * set. New state is stored before the view is told, so the view reads the current values.
 */
#include "ui/form.h"

namespace trevosa::ui {

TForm::TForm(String name) : TControl("TForm", std::move(name)) {}

TForm::~TForm() = default;

void TForm::SetTextMeasurer(const TextMeasurer* measurer) {
  measurer_ = measurer;
  RefreshSizes();
}

void TForm::SetWindowState(TWindowState state) {
  if (window_state_ == state) return;
  window_state_ = state;
  NotifyChanged(*this);
}

void TForm::SetClientSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  SetBounds(Left(), Top(), width, height);
  if (OnResize) OnResize();
}

TTimer& TForm::AddTimer(String name) {
  // Each timer is held by pointer, so the returned reference stays valid when the vector grows.
  timers_.push_back(std::make_unique<TTimer>(std::move(name)));
  return *timers_.back();
}

TTimer* TForm::FindTimer(std::string_view name) {
  for (auto& t : timers_)
    if (t->Name() == name) return t.get();
  return nullptr;
}

bool TForm::FireEnabledTimers() {
  // A handler may add timers, so the due ones are gathered before any runs. Fire checks Enabled
  // again, so a timer disabled by an earlier handler stays silent.
  std::vector<TTimer*> due;
  for (const auto& timer : timers_)
    if (timer->Enabled()) due.push_back(timer.get());
  for (TTimer* timer : due) timer->Fire();
  return !due.empty();
}

void TForm::Close() {
  if (closed_) return;
  // With no handler the form closes; a refusal leaves closed_ false, so Close can be tried again.
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(can_close);
  if (can_close) {
    closed_ = true;
    NotifyChanged(*this);
  }
}

void TForm::ProcessMessages() {
  if (view_) view_->ProcessMessages();
}

void TForm::Repaint() {
  if (view_) view_->Repaint(*this);
}

void TForm::NotifyChanged(TControl& control) {
  if (view_) view_->ControlChanged(control);
}

void TForm::Describe(PropertyList& out) const {
  static const char* const kStates[] = {"wsNormal", "wsMinimized", "wsMaximized"};
  out.emplace_back("windowState", kStates[static_cast<int>(window_state_)]);
  out.emplace_back("closed", BoolText(closed_));
}

}  // namespace trevosa::ui
