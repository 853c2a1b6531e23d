// Containers: panels with bevels, group boxes, and the notebook of pages.
#pragma once

#include "ui/control.h"

namespace trevosa::ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
const char* BevelName(TBevelCut cut);

class TPanel : public TControl {
 public:
  explicit TPanel(String name, const char* kind = "TPanel");
  TBevelCut BevelOuter() const { return bevel_outer_; }
  TBevelCut BevelInner() const { return bevel_inner_; }
  int BevelWidth() const { return bevel_width_; }
  int BorderWidth() const { return border_width_; }
  TAlignment Alignment() const { return alignment_; }
  void SetBevelOuter(TBevelCut v);
  void SetBevelInner(TBevelCut v);
  void SetBevelWidth(int v);
  void SetBorderWidth(int v);
  void SetAlignment(TAlignment v);

  // Children sit inside the border and the bevels.
  TRect ClientRect() const override;
  void Describe(PropertyList& out) const override;

 private:
  TBevelCut bevel_outer_ = TBevelCut::bvRaised;
  TBevelCut bevel_inner_ = TBevelCut::bvNone;
  int bevel_width_ = 1;
  int border_width_ = 0;
  TAlignment alignment_ = TAlignment::taCenter;
};

class TGroupBox : public TControl {
 public:
  explicit TGroupBox(String name) : TControl("TGroupBox", std::move(name)) {}
};

class TPage : public TControl {
 public:
  explicit TPage(String name) : TControl("TPage", std::move(name)) {}
};

// Pages laid over each other; only the current one is visible. Changing the page runs
// OnPageChanged.
class TNotebook : public TControl {
 public:
  explicit TNotebook(String name) : TControl("TNotebook", std::move(name)) {}
  TPage& AddPage(String name);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TPage& Page(int index) { return *pages_.at(static_cast<size_t>(index)); }
  int PageIndex() const { return page_index_; }
  // Out-of-range indexes and the current index change nothing.
  void SetPageIndex(int index);
  TNotifyEvent OnPageChanged;
  void Describe(PropertyList& out) const override;

 private:
  std::vector<TPage*> pages_;
  int page_index_ = -1;
};

}  // namespace trevosa::ui
