// Labels: plain, and with a shadow copy of the text (the backdrop's text lines).
#pragma once

#include "ui/control.h"
#include "ui/text_metric.h"

namespace trevosa::ui {

class TLabel : public TControl {
 public:
  explicit TLabel(String name, const char* kind = "TLabel");
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool v);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // A caption wider than the label is shown shortened in its middle (DT_PATH_ELLIPSIS):
  // CompactPath with the label's width. For a label of fixed size.
  bool PathEllipsis() const { return path_ellipsis_; }
  void SetPathEllipsis(bool v);
  // The caption as measurer fits it into the label.
  String ShownCaption(const TextMeasurer& measurer) const;
  void Describe(PropertyList& out) const override;

 protected:
  void AdjustSize() override;
  // Extra pixels an auto-sized label adds to its text's width and height.
  virtual int ExtraSize() const { return 0; }

 private:
  bool auto_size_ = true;
  bool word_wrap_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool transparent_ = false;
  bool path_ellipsis_ = false;
};

enum class TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };

// The text is drawn twice: the shadow ShadowSize pixels towards ShadowPos, then the text.
// An auto-sized label includes the shadow in its size.
class TShadowLabel : public TLabel {
 public:
  explicit TShadowLabel(String name);
  TColor ShadowColor() const { return shadow_color_; }
  void SetShadowColor(TColor c);
  int ShadowSize() const { return shadow_size_; }
  void SetShadowSize(int size);
  TShadowPosition ShadowPos() const { return shadow_pos_; }
  void SetShadowPos(TShadowPosition pos);
  void Describe(PropertyList& out) const override;

 protected:
  int ExtraSize() const override { return shadow_size_; }

 private:
  TColor shadow_color_ = clWhite;
  int shadow_size_ = 1;
  TShadowPosition shadow_pos_ = TShadowPosition::spLeftTop;
};

// text shortened to fit width pixels as Windows shortens a path (PathCompactPath,
// DT_PATH_ELLIPSIS): the part from the last backslash on (from the one before it when the text
// ends in a backslash) is kept, and as much of the beginning as fits goes before "...":
// "Removing C:\Program Files\Orbit Labs\Orbit Notes\docs\" becomes "Removing C:\Prog...\docs\".
// When not even "..." and the kept part fit, the text is cut at its end with "...". Text that
// fits is given back as it is.
String CompactPath(const TextMeasurer& measurer, const TFont& font, const String& text, int width);

// Lines of text wrapped at blanks to fit width pixels.
std::vector<String> WrapText(const TextMeasurer& measurer, const TFont& font, const String& text, int width);

}  // namespace trevosa::ui
