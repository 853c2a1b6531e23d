/*
 * Keeps the layout of container controls in step with their settings. A panel's bevels and border
 * shrink the ClientRect its children are placed in, so the setters that change them call Realign
 * before Changed. A notebook keeps its pages as client-aligned children and switches between them
 * by visibility alone.
 */
#include "ui/panels.h"

#include <algorithm>

namespace trevosa::ui {

const char* BevelName(TBevelCut cut) {
  switch (cut) {
    case TBevelCut::bvNone: return "bvNone";
    case TBevelCut::bvLowered: return "bvLowered";
    case TBevelCut::bvRaised: return "bvRaised";
    case TBevelCut::bvSpace: return "bvSpace";
  }
  return "?";
}

TPanel::TPanel(String name, const char* kind) : TControl(kind, std::move(name)) {}

void TPanel::SetBevelOuter(TBevelCut v) {
  bevel_outer_ = v;
  Realign();
  Changed();
}
void TPanel::SetBevelInner(TBevelCut v) {
  bevel_inner_ = v;
  Realign();
  Changed();
}
void TPanel::SetBevelWidth(int v) {
  bevel_width_ = std::clamp(v, 1, 1000);
  Realign();
  Changed();
}
void TPanel::SetBorderWidth(int v) {
  border_width_ = std::clamp(v, 0, 1000);
  Realign();
  Changed();
}
void TPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Changed();
}

// Each bevel that is not bvNone, bvSpace included, adds the bevel width to the border. With the
// defaults the inset is 1, so a 100 by 50 panel gives 1, 1, 99, 49. The max keeps the rectangle
// from turning inside out on a panel smaller than its insets.
TRect TPanel::ClientRect() const {
  int inset = border_width_;
  if (bevel_outer_ != TBevelCut::bvNone) inset += bevel_width_;
  if (bevel_inner_ != TBevelCut::bvNone) inset += bevel_width_;
  return {inset, inset, std::max(inset, Width() - inset), std::max(inset, Height() - inset)};
}

void TPanel::Describe(PropertyList& out) const {
  out.emplace_back("bevel", String(BevelName(bevel_outer_)) + "/" + BevelName(bevel_inner_) + " " +
                                std::to_string(bevel_width_) + " border=" + std::to_string(border_width_));
  out.emplace_back("color", ColorText(Color()));
}

TPage& TNotebook::AddPage(String name) {
  TPage& page = Add<TPage>(std::move(name));
  page.SetAlign(TAlign::alClient);
  page.SetVisible(false);
  pages_.push_back(&page);
  // The first page becomes current directly, without running OnPageChanged.
  if (page_index_ < 0) {
    page_index_ = 0;
    page.SetVisible(true);
  }
  return page;
}

void TNotebook::SetPageIndex(int index) {
  if (index < 0 || index >= PageCount() || index == page_index_) return;
  // Set before the handler runs, so OnPageChanged already sees the new index and visible page.
  page_index_ = index;
  for (int i = 0; i < PageCount(); ++i) pages_[static_cast<size_t>(i)]->SetVisible(i == index);
  Changed();
  if (OnPageChanged) OnPageChanged();
}

void TNotebook::Describe(PropertyList& out) const {
  out.emplace_back("pageIndex", std::to_string(page_index_));
}

}  // namespace trevosa::ui
