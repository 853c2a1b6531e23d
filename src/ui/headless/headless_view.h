// A view that shows nothing: the model itself is the screen. It counts what the logic asks
// of a view, so tests can see that a step let messages run or repainted.
#pragma once

#include "ui/form.h"

namespace trevosa::ui::headless {

class HeadlessView : public ControlView {
 public:
  explicit HeadlessView(TForm& form) : form_(form) { form_.SetView(this); }
  ~HeadlessView() override {
    if (form_.View() == this) form_.SetView(nullptr);
  }
  HeadlessView(const HeadlessView&) = delete;
  HeadlessView& operator=(const HeadlessView&) = delete;

  void ProcessMessages() override { ++process_messages_; }
  void Repaint(TForm&) override { ++repaints_; }
  int ProcessMessagesCount() const { return process_messages_; }
  int RepaintCount() const { return repaints_; }

 private:
  TForm& form_;
  int process_messages_ = 0;
  int repaints_ = 0;
};

}  // namespace trevosa::ui::headless
