/*
 * Paints control backgrounds and labels by looking up the control's real type at run time and
 * handing gradient panels, panel bevels and shadowed labels to their own painters. Group boxes,
 * panel captions and plain labels are drawn here. Text sizes come from the measurer passed in, so
 * it should be the one the layout was made with, or captions and lines will sit off their places.
 */
#include "ui/win32/control_painter.h"

#include "ui/backdrop_painter.h"
#include "ui/grad_pan.h"
#include "ui/panels.h"

namespace trevosa::ui::win32 {

namespace {

void PaintGroupBox(const TGroupBox& box, Canvas& canvas, const TextMeasurer& measurer) {
  const int w = box.Width(), h = box.Height();
  canvas.FillRect({0, 0, w, h}, box.Color());
  // The frame starts half a text line down, so the caption straddles it: text 16 high puts the top
  // edge at 8.
  const int top = measurer.TextHeight(box.Font()) / 2;
  // An etched frame: a grey line with a white one just inside and below it.
  for (auto [offset, color] : {std::pair{0, clGray}, std::pair{1, clWhite}}) {
    canvas.Line(offset, top + offset, w - 1, top + offset, color);
    canvas.Line(offset, top + offset, offset, h - 1, color);
  }
  canvas.Line(0, h - 2, w - 1, h - 2, clGray);
  canvas.Line(w - 2, top, w - 2, h - 1, clGray);
  // Lines stop before their end point, so the outer white edges run to w and h to fill the bottom
  // right corner.
  canvas.Line(0, h - 1, w, h - 1, clWhite);
  canvas.Line(w - 1, top, w - 1, h, clWhite);
  if (box.Caption().empty()) return;
  const int text_w = measurer.TextWidth(box.Font(), box.Caption());
  // Painted after the frame, this gap in the box's colour keeps the top edge from running through
  // the caption.
  canvas.FillRect({8, 0, 8 + text_w, measurer.TextHeight(box.Font())}, box.Color());
  canvas.SetTextAlign(TextAlign::Left);
  canvas.SetBkModeTransparent(true);
  canvas.OutputText(8, 0, box.Caption(), box.Font(), box.Font().Color(), 0);
}

}  // namespace

void PaintWindowBackground(const TControl& control, Canvas& canvas, const TextMeasurer& measurer) {
  // The first type that matches paints and returns, so the order of these tests decides for a
  // control that fits more than one.
  if (auto* grad = dynamic_cast<const TGradPan*>(&control)) {
    grad->Paint(canvas);
    return;
  }
  if (auto* panel = dynamic_cast<const TPanel*>(&control)) {
    PaintPanel(*panel, canvas);
    if (!panel->Caption().empty()) {
      const int th = measurer.TextHeight(panel->Font());
      canvas.SetTextAlign(TextAlign::Center);
      canvas.SetBkModeTransparent(true);
      // Only x is centred by the alignment; y is the top of the text, so half its height is taken
      // off. A panel 40 high with text 16 high starts at 12.
      canvas.OutputText(panel->Width() / 2, panel->Height() / 2 - th / 2, panel->Caption(), panel->Font(),
                        panel->Font().Color(), 0);
    }
    return;
  }
  if (auto* box = dynamic_cast<const TGroupBox*>(&control)) {
    PaintGroupBox(*box, canvas, measurer);
    return;
  }
  canvas.FillRect({0, 0, control.Width(), control.Height()}, control.Color());
}

void PaintLabel(const TLabel& label, Canvas& canvas, const TextMeasurer& measurer) {
  if (auto* shadowed = dynamic_cast<const TShadowLabel*>(&label)) {
    PaintShadowLabel(*shadowed, canvas);
    return;
  }
  const int left = label.Left(), top = label.Top(), w = label.Width();
  if (!label.Transparent()) canvas.FillRect({left, top, left + w, top + label.Height()}, label.Color());
  std::vector<String> lines;
  if (label.WordWrap())
    lines = WrapText(measurer, label.Font(), label.Caption(), w);
  else
    lines.push_back(label.ShownCaption(measurer));
  int x = left;
  TextAlign align = TextAlign::Left;
  if (label.Alignment() == TAlignment::taCenter) {
    // x is the point the alignment refers to, not the left edge. A label at 10 and 100 wide uses
    // 60 for centred and 110 for right-aligned text.
    x = left + w / 2;
    align = TextAlign::Center;
  } else if (label.Alignment() == TAlignment::taRightJustify) {
    x = left + w;
    align = TextAlign::Right;
  }
  canvas.SetTextAlign(align);
  canvas.SetBkModeTransparent(true);
  const int line_height = measurer.TextHeight(label.Font());
  int y = top;
  for (const String& line : lines) {
    // The test looks at where a line starts: in a label 30 high with lines of 16, those at 0 and
    // 16 are drawn and the one at 32 is not.
    if (y >= top + label.Height()) break;  // a label clips what does not fit
    canvas.OutputText(x, y, line, label.Font(), label.Font().Color(), 0);
    y += line_height;
  }
}

}  // namespace trevosa::ui::win32
