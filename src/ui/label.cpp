#include "ui/label.h"

#include <algorithm>

#include "ui/text_metric.h"

namespace trevosa::ui {

TLabel::TLabel(String name, const char* kind) : TControl(kind, std::move(name)) {}

void TLabel::SetAutoSize(bool v) {
  auto_size_ = v;
  AdjustSize();
  Changed();
}

void TLabel::SetWordWrap(bool v) {
  word_wrap_ = v;
  AdjustSize();
  Changed();
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Changed();
}

void TLabel::SetTransparent(bool v) {
  transparent_ = v;
  Changed();
}

// A label aligned to a side keeps the size its alignment gives it along that side.
void TLabel::AdjustSize() {
  if (!auto_size_) return;
  int width = Width(), height;
  if (word_wrap_) {
    const TextMeasurer& m = Measurer();
    int lines = static_cast<int>(WrapText(m, Font(), Caption(), Width()).size());
    height = std::max(1, lines) * m.TextHeight(Font()) + ExtraSize();
  } else {
    const TextMeasurer& m = Measurer();
    height = m.TextHeight(Font()) + ExtraSize();
    if (Align() != TAlign::alTop && Align() != TAlign::alBottom && Align() != TAlign::alClient)
      width = m.TextWidth(Font(), Caption()) + ExtraSize();
  }
  if (Align() == TAlign::alLeft || Align() == TAlign::alRight || Align() == TAlign::alClient)
    height = Height();
  SetBounds(Left(), Top(), width, height);
}

void TLabel::Describe(PropertyList& out) const {
  out.emplace_back("font", Quoted(Font().Name()) + " height=" + std::to_string(Font().Height()) +
                               " size=" + std::to_string(Font().Size()) +
                               " ppi=" + std::to_string(Font().PixelsPerInch()) +
                               " color=" + ColorText(Font().Color()) + " style=" +
                               FontStylesText(Font().Style()));
  if (word_wrap_) out.emplace_back("wordWrap", "1");
  if (alignment_ != TAlignment::taLeftJustify) out.emplace_back("alignment", AlignmentName(alignment_));
}

TShadowLabel::TShadowLabel(String name) : TLabel(std::move(name), "TShadowLabel") {}

void TShadowLabel::SetShadowColor(TColor c) {
  shadow_color_ = c;
  Changed();
}

void TShadowLabel::SetShadowSize(int size) {
  shadow_size_ = std::clamp(size, 0, 100);
  AdjustSize();
  Changed();
}

void TShadowLabel::SetShadowPos(TShadowPosition pos) {
  shadow_pos_ = pos;
  Changed();
}

void TShadowLabel::Describe(PropertyList& out) const {
  TLabel::Describe(out);
  static const char* const kPos[] = {"spLeftTop", "spLeftBottom", "spRightBottom", "spRightTop"};
  out.emplace_back("shadow", ColorText(shadow_color_) + " " + std::to_string(shadow_size_) + " " +
                                 kPos[static_cast<int>(shadow_pos_)]);
}

std::vector<String> WrapText(const TextMeasurer& measurer, const TFont& font, const String& text, int width) {
  std::vector<String> lines;
  String line;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    if (end == String::npos) end = text.size();
    String word = text.substr(i, end - i);
    String candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && measurer.TextWidth(font, candidate) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    i = end + 1;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace trevosa::ui
