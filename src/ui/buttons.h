// Push buttons, check boxes and radio buttons.
#pragma once

#include "ui/control.h"

namespace trevosa::ui {

class TButton : public TControl {
 public:
  explicit TButton(String name) : TControl("TButton", std::move(name)) {}
  // The default button is pressed by Enter anywhere in its form.
  bool Default() const { return default_; }
  void SetDefault(bool v) {
    default_ = v;
    Changed();
  }
  // The cancel button is pressed by Esc anywhere in its form.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  TNotifyEvent OnClick;
  // Runs OnClick, as a mouse click or Enter would; a view or driver only clicks a showing,
  // enabled button.
  void Click() {
    if (OnClick) OnClick();
  }
  void Describe(PropertyList& out) const override {
    if (default_) out.emplace_back("default", "1");
  }

 private:
  bool default_ = false;
  bool cancel_ = false;
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(String name) : TControl("TCheckBox", std::move(name)) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool v) {
    if (checked_ == v) return;
    checked_ = v;
    Changed();
    if (OnClick) OnClick();
  }
  TNotifyEvent OnClick;
  void Describe(PropertyList& out) const override { out.emplace_back("checked", BoolText(checked_)); }

 private:
  bool checked_ = false;
};

// Radio buttons with the same parent form one group: checking one unchecks the others.
class TRadioButton : public TControl {
 public:
  explicit TRadioButton(String name) : TControl("TRadioButton", std::move(name)) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  void Describe(PropertyList& out) const override { out.emplace_back("checked", BoolText(checked_)); }

 private:
  bool checked_ = false;
};

}  // namespace trevosa::ui
