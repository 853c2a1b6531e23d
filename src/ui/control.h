// The control model the program logic talks to. A control owns plain state (bounds,
// visibility, texts, font...) and its children; a view (headless or native windows) realises
// the tree and is told of every change through the form's ControlView.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "ui/color.h"
#include "ui/font.h"
#include "ui/geometry.h"

namespace trevosa::ui {

class TForm;
class TextMeasurer;

using TNotifyEvent = std::function<void()>;

// Name/value pairs a control adds to its dump line, in a fixed order.
using PropertyList = std::vector<std::pair<String, String>>;

class TControl {
 public:
  TControl(const char* kind, String name);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const char* Kind() const { return kind_; }
  const String& Name() const { return name_; }
  TControl* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TControl>>& Children() const { return children_; }
  TForm* Form();
  const TForm* Form() const;

  // Creates a child owned by this control, last in the child order.
  template <class T, class... Args>
  T& Add(String name, Args&&... args) {
    auto child = std::make_unique<T>(std::move(name), std::forward<Args>(args)...);
    T& ref = *child;
    Insert(std::move(child));
    return ref;
  }
  // The first control of that name in this subtree (this control included), or null.
  TControl* Find(std::string_view name);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible with every parent visible.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const String& Hint() const { return hint_; }
  void SetHint(const String& hint);

  // The area children are aligned in, in this control's own coordinates.
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  // Lays out the aligned children again.
  void Realign();
  // Lets this control and every descendant size itself to its content again.
  void RefreshSizes();
  // How this control measures text: its form's measurer, or the fixed metric.
  const TextMeasurer& Measurer() const;

  // Properties beyond the common ones, for dumps.
  virtual void Describe(PropertyList& out) const;

 protected:
  // Recomputes the size of a control that sizes itself to its content.
  virtual void AdjustSize() {}
  // Runs after SetBounds changed the position (moved) or the size (resized).
  virtual void BoundsChanged(bool /*moved*/, bool /*resized*/) {}
  // Tells the view that this control's state changed.
  void Changed();

 private:
  void Insert(std::unique_ptr<TControl> child);
  void ParentRealign();

  const char* kind_;
  String name_;
  TControl* parent_ = nullptr;
  std::vector<std::unique_ptr<TControl>> children_;
  bool visible_ = true;
  bool enabled_ = true;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  String caption_;
  TFont font_;
  TColor color_ = clBtnFace;
  String hint_;
  bool aligning_ = false;
};

// Formats helpers shared by Describe implementations.
String BoolText(bool b);
String ColorText(TColor c);
String Quoted(std::string_view s);

}  // namespace trevosa::ui
