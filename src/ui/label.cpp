/*
 * Sizes labels to their text and works out what text they show. Setters that affect the size store
 * the value, call AdjustSize and then Changed; those that affect only the look skip AdjustSize.
 * AdjustSize takes its line count from WrapText and adds ExtraSize, through which a shadow label
 * makes room for its shadow. CompactPath shortens a caption for ShownCaption, which leaves the
 * stored caption as it is.
 */
#include "ui/label.h"

#include <algorithm>
#include <optional>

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

void TLabel::SetPathEllipsis(bool v) {
  path_ellipsis_ = v;
  Changed();
}

String TLabel::ShownCaption(const TextMeasurer& measurer) const {
  return path_ellipsis_ ? CompactPath(measurer, Font(), Caption(), Width()) : Caption();
}

namespace {

// The longest beginning of text that fits before suffix in width pixels; nullopt when not even
// suffix alone fits.
std::optional<String> FittingStart(const TextMeasurer& m, const TFont& font, const String& text, const String& suffix,
                                   int width) {
  // An empty result differs from nullopt: it means suffix fits but no character of text does, so
  // the caller can still show suffix alone.
  if (m.TextWidth(font, suffix) > width) return std::nullopt;
  size_t n = text.size();
  while (n > 0 && m.TextWidth(font, std::string_view(text).substr(0, n)) + m.TextWidth(font, suffix) > width) --n;
  return text.substr(0, n);
}

}  // namespace

String CompactPath(const TextMeasurer& measurer, const TFont& font, const String& text, int width) {
  if (measurer.TextWidth(font, text) <= width) return text;
  const String ellipsis = "...";
  size_t kept_from = text.rfind('\\');
  // A backslash at the very end would keep nothing useful, so the one before it is looked for. The
  // check for kept_from > 0 stops kept_from - 1 from wrapping around when the text is a single
  // backslash.
  if (kept_from != String::npos && kept_from + 1 == text.size() && kept_from > 0)
    kept_from = text.rfind('\\', kept_from - 1);
  // With 10 pixels per character and a width of 130, "C:\Program\docs\" keeps "\docs\"; with the
  // dots that takes 90 pixels, which leaves four characters and gives "C:\P...\docs\". Text with
  // no backslash to keep from, or with it at position 0, is cut at its end instead.
  if (kept_from != String::npos && kept_from > 0) {
    const String kept = text.substr(kept_from);
    if (auto start = FittingStart(measurer, font, text.substr(0, kept_from), ellipsis + kept, width))
      return *start + ellipsis + kept;
  }
  if (auto start = FittingStart(measurer, font, text, ellipsis, width)) return *start + ellipsis;
  return String();
}

// A label aligned to a side keeps the size its alignment gives it along that side.
void TLabel::AdjustSize() {
  if (!auto_size_) return;
  int width = Width(), height;
  if (word_wrap_) {
    const TextMeasurer& m = Measurer();
    // Wrapping keeps the present width and lets only the height follow the text: three lines of
    // height 13 with an ExtraSize of 1 give 40.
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
  if (path_ellipsis_) {
    out.emplace_back("pathEllipsis", "1");
    // The shortened text is listed only when it differs from the caption, so a caption that fits
    // adds no entry.
    if (const String shown = ShownCaption(Measurer()); shown != Caption()) out.emplace_back("shown", Quoted(shown));
  }
}

TShadowLabel::TShadowLabel(String name) : TLabel(std::move(name), "TShadowLabel") {}

void TShadowLabel::SetShadowColor(TColor c) {
  shadow_color_ = c;
  Changed();
}

void TShadowLabel::SetShadowSize(int size) {
  // ExtraSize returns this value, so a negative one would make an auto-sized label smaller than
  // its text.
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
  // Indexed by the enum's value, so the names must stay in the order of TShadowPosition.
  static const char* const kPos[] = {"spLeftTop", "spLeftBottom", "spRightBottom", "spRightTop"};
  out.emplace_back("shadow", ColorText(shadow_color_) + " " + std::to_string(shadow_size_) + " " +
                                 kPos[static_cast<int>(shadow_pos_)]);
}

// Fills each line greedily, word by word. At 10 pixels per character and a width of 70, "aa bb
// cccc" gives "aa bb" and "cccc", as all three words would need 100. A word wider than width is
// not split but gets a line to itself, which then overflows.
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
  // Empty text still gives one empty line, so the result is never empty.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace trevosa::ui
