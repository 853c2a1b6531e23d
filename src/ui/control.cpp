/*
 * Keeps the control tree's state, lays out aligned children and reports changes to the form. Most
 * setters return early when nothing changes, then store the value, redo any size or layout that
 * depends on it, and call Changed, which finds the form by walking up the parents. Layout runs
 * both ways: a resized control realigns its children, and an aligned control that changes asks its
 * parent to realign. The aligning_ flag keeps those two from calling each other without end.
 */
#include "ui/control.h"

#include <cstdio>

#include "ui/form.h"
#include "ui/text_metric.h"

namespace trevosa::ui {

TControl::TControl(const char* kind, String name) : kind_(kind), name_(std::move(name)) {
  // The callback holds this control's address, which stays valid because controls cannot be copied
  // or moved.
  font_.SetOnChange([this] {
    AdjustSize();
    Changed();
  });
}

TControl::~TControl() = default;

// Climbs to the root of the tree; null when the root is not a form, in which case Changed tells no
// one.
TForm* TControl::Form() {
  TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(c);
}

const TForm* TControl::Form() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<const TForm*>(c);
}

void TControl::Insert(std::unique_ptr<TControl> child) {
  // The parent is set before Realign, so that bounds changes made there can already reach the
  // form.
  child->parent_ = this;
  TControl& ref = *child;
  children_.push_back(std::move(child));
  if (ref.align_ != TAlign::alNone) Realign();
}

// Depth first, in child order: a control is tested before its children, and a whole branch before
// the next sibling.
TControl* TControl::Find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& child : children_)
    if (TControl* found = child->Find(name)) return found;
  return nullptr;
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
  // A hidden child takes no space in the layout, so showing or hiding an aligned one moves its
  // siblings.
  if (align_ != TAlign::alNone) ParentRealign();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Both flags compare with the old bounds and so must be worked out before the fields are
  // overwritten.
  bool resized = width != width_ || height != height_;
  bool moved = left != left_ || top != top_;
  left_ = left, top_ = top, width_ = width, height_ = height;
  if (resized) Realign();
  Changed();
  BoundsChanged(moved, resized);
  // An aligned control does not keep bounds set from outside: the parent lays it out again, unless
  // this call came from that layout.
  if (align_ != TAlign::alNone) ParentRealign();
}

void TControl::SetAlign(TAlign align) {
  if (align_ == align) return;
  align_ = align;
  Changed();
  ParentRealign();
}

void TControl::ParentRealign() {
  // While the parent is in Realign, its own SetBounds calls on children end up here and must not
  // start another layout.
  if (parent_ && !parent_->aligning_) parent_->Realign();
}

// Top-aligned children first, then bottom, left, right, and the client one in what is left.
void TControl::Realign() {
  if (aligning_) return;
  aligning_ = true;
  TRect r = ClientRect();
  // Each pass cuts its children's strips off r. In a 100 by 80 area, a top child 20 high gets (0,
  // 0, 100, 20), a left child 30 wide gets (0, 20, 30, 60), and the client child the remaining
  // (30, 20, 70, 60). Children of one kind stack in child order.
  for (TAlign kind : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (auto& child : children_) {
      TControl& c = *child;
      if (c.align_ != kind || !c.visible_) continue;
      switch (kind) {
        case TAlign::alTop:
          c.SetBounds(r.left, r.top, r.Width(), c.height_);
          // Read after SetBounds, so r shrinks by the height the child really ended up with.
          r.top += c.height_;
          break;
        case TAlign::alBottom:
          c.SetBounds(r.left, r.bottom - c.height_, r.Width(), c.height_);
          r.bottom -= c.height_;
          break;
        case TAlign::alLeft:
          c.SetBounds(r.left, r.top, c.width_, r.Height());
          r.left += c.width_;
          break;
        case TAlign::alRight:
          c.SetBounds(r.right - c.width_, r.top, c.width_, r.Height());
          r.right -= c.width_;
          break;
        case TAlign::alClient:
          // r is not reduced here, so several client children would share the same rectangle.
          c.SetBounds(r.left, r.top, r.Width(), r.Height());
          break;
        case TAlign::alNone:
          break;
      }
    }
  }
  aligning_ = false;
}

void TControl::RefreshSizes() {
  AdjustSize();
  for (auto& child : children_) child->RefreshSizes();
}

const TextMeasurer& TControl::Measurer() const {
  // The form's measurer applies only once the control is in a form's tree; until then the default
  // one is used.
  if (const TForm* form = Form()) return form->Measurer();
  return DefaultTextMeasurer();
}

void TControl::SetCaption(const String& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  // Sizes itself before Changed, so the view is told once caption and size agree.
  AdjustSize();
  Changed();
}

void TControl::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

void TControl::SetHint(const String& hint) {
  hint_ = hint;
  Changed();
}

void TControl::Describe(PropertyList&) const {}

void TControl::Changed() {
  if (TForm* form = Form()) form->NotifyChanged(*this);
}

String BoolText(bool b) { return b ? "1" : "0"; }

String ColorText(TColor c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(c));
  return buffer;
}

String Quoted(std::string_view s) {
  String r = "\"";
  for (char ch : s) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and be
    // escaped as control characters.
    unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      r += '\\';
      r += ch;
    } else if (u < 0x20 || u == 0x7F) {
      char buffer[8];
      // A tab becomes \x09. Backslashes in the text are doubled above, so the two cannot be
      // confused.
      std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
      r += buffer;
    } else {
      r += ch;
    }
  }
  return r + "\"";
}

}  // namespace trevosa::ui
