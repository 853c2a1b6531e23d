/*
 * Draws the backdrop, its labels and the logos from the controls' current state onto a Canvas.
 * PaintBackdrop wraps the caller's canvas in one OffsetCanvas per parent control, so PaintPanel
 * and PaintShadowLabel can work in that parent's coordinates. Later drawing covers earlier
 * drawing, so the order is gradient, text, second logo, then the holder panel with its own logo.
 * Text alignment and background mode are set on the shared underlying canvas and stay set
 * afterwards.
 */
#include "ui/backdrop_painter.h"

#include "ui/gif_decoder.h"

namespace trevosa::ui {

namespace {

// A canvas seen through an offset, so a child paints in its own coordinates.
class OffsetCanvas : public Canvas {
 public:
  OffsetCanvas(Canvas& base, int dx, int dy) : base_(base), dx_(dx), dy_(dy) {}
  // The extent left to the right of the offset, not the child's own width: a base 640 wide seen
  // through dx 10 gives 630. Drawing is not clipped to the child here.
  int Width() const override { return base_.Width() - dx_; }
  int Height() const override { return base_.Height() - dy_; }
  void FillRect(const TRect& r, TColor c) override { base_.FillRect(Move(r), c); }
  void FrameRect(const TRect& r, TColor c) override { base_.FrameRect(Move(r), c); }
  void Line(int x0, int y0, int x1, int y1, TColor c) override { base_.Line(x0 + dx_, y0 + dy_, x1 + dx_, y1 + dy_, c); }
  void SetTextAlign(TextAlign a) override { base_.SetTextAlign(a); }
  void SetBkModeTransparent(bool t) override { base_.SetBkModeTransparent(t); }
  void OutputText(int x, int y, std::string_view text, const TFont& font, TColor color, int escapement) override {
    base_.OutputText(x + dx_, y + dy_, text, font, color, escapement);
  }
  int TextHeight(std::string_view text, const TFont& font) override { return base_.TextHeight(text, font); }
  void StretchDraw(const TRect& r, const TBitmap& b) override { base_.StretchDraw(Move(r), b); }
  void Draw(int x, int y, const TBitmap& b) override { base_.Draw(x + dx_, y + dy_, b); }

 private:
  // Both corners shift together, so the size is kept: {0, 0, 100, 20} through offset (8, 5)
  // becomes {8, 5, 108, 25}.
  TRect Move(const TRect& r) const { return {r.left + dx_, r.top + dy_, r.right + dx_, r.bottom + dy_}; }
  Canvas& base_;
  int dx_, dy_;
};

// Each pass draws a one-pixel ring, one pixel further in than the last. Line leaves out its end
// point, so the ends w - k and h - k paint up to w - 1 - k and h - 1 - k. The second colour is
// drawn later and takes the bottom-left corner, while the right edge stops short of the top-right
// one, which keeps the first colour.
void Bevel(Canvas& canvas, TBevelCut cut, int inset, int depth, int w, int h) {
  if (cut == TBevelCut::bvNone) return;
  const TColor first = cut == TBevelCut::bvRaised ? clWhite : clGray;
  const TColor second = cut == TBevelCut::bvRaised ? clGray : clWhite;
  for (int k = inset; k < inset + depth; ++k) {
    canvas.Line(k, k, w - k, k, first);
    canvas.Line(k, k, k, h - k, first);
    canvas.Line(k, h - 1 - k, w - k, h - 1 - k, second);
    canvas.Line(w - 1 - k, h - 1 - k, w - 1 - k, k, second);
  }
}

}  // namespace

void PaintPanel(const TPanel& panel, Canvas& canvas) {
  const int w = panel.Width(), h = panel.Height(), vw = panel.BevelWidth();
  canvas.FillRect({0, 0, w, h}, panel.Color());
  Bevel(canvas, panel.BevelOuter(), 0, vw, w, h);
  // The inner bevel starts past the outer one, if there is one, and the border: with BevelWidth 1
  // and BorderWidth 2 it starts at 3, or at 2 without an outer bevel.
  const int inner = (panel.BevelOuter() != TBevelCut::bvNone ? vw : 0) + panel.BorderWidth();
  Bevel(canvas, panel.BevelInner(), inner, vw, w, h);
}

void PaintShadowLabel(const TShadowLabel& label, Canvas& canvas) {
  if (label.Caption().empty()) return;
  int x = label.Left();
  TextAlign align = TextAlign::Left;
  if (label.Alignment() == TAlignment::taCenter) {
    x += label.Width() / 2;
    align = TextAlign::Center;
  } else if (label.Alignment() == TAlignment::taRightJustify) {
    // Leaves room for the shadow at the right edge: Left 10, Width 100 and ShadowSize 2 anchor at
    // 108, so a shadow falling to the right ends at 110.
    x += label.Width() - label.ShadowSize();
    align = TextAlign::Right;
  }
  const int s = label.ShadowSize();
  // Offset of the shadow from the text. Where it is negative the text itself moves by s instead:
  // for spLeftTop with s = 2 the text lands 2 right and 2 down, and the shadow on the unmoved
  // anchor.
  int sx = 0, sy = 0;
  switch (label.ShadowPos()) {
    case TShadowPosition::spLeftTop: sx = -s, sy = -s; break;
    case TShadowPosition::spLeftBottom: sx = -s, sy = s; break;
    case TShadowPosition::spRightBottom: sx = s, sy = s; break;
    case TShadowPosition::spRightTop: sx = s, sy = -s; break;
  }
  // The text sits so that the shadow stays within the label.
  const int tx = x + (sx < 0 ? s : 0), ty = label.Top() + (sy < 0 ? s : 0);
  canvas.SetTextAlign(align);
  // An opaque text background would cover the gradient, and the text's own box would cover the
  // shadow drawn just before it.
  canvas.SetBkModeTransparent(true);
  if (s > 0) canvas.OutputText(tx + sx, ty + sy, label.Caption(), label.Font(), label.ShadowColor(), 0);
  canvas.OutputText(tx, ty, label.Caption(), label.Font(), label.Font().Color(), 0);
}

void PaintBackdrop(const TDisplayScreen& screen, Canvas& canvas) {
  const TGradPan& backdrop = *screen.SetupScreen;
  OffsetCanvas on_backdrop(canvas, backdrop.Left(), backdrop.Top());
  backdrop.Paint(on_backdrop);
  for (const TShadowLabel* label : screen.TextInfo)
    if (label->Visible()) PaintShadowLabel(*label, on_backdrop);
  if (screen.LogoImage2->Visible())
    on_backdrop.Draw(screen.LogoImage2->Left(), screen.LogoImage2->Top(), screen.LogoImage2->Picture().Bitmap());
  const TPanel& holder = *screen.ImageHolder1;
  if (holder.Visible()) {
    // Offset from the caller's canvas, not from on_backdrop: the holder's position is not counted
    // from the backdrop's corner.
    OffsetCanvas on_holder(canvas, holder.Left(), holder.Top());
    PaintPanel(holder, on_holder);
    // A logo other than a bitmap (a GIF: its first frame) shows in the holder's client area.
    const TImage& logo = *screen.LogoImage;
    const TPicture& picture = logo.Picture();
    if (logo.Visible() && picture.Kind() == PictureKind::pkGif) {
      // A GIF that cannot be decoded leaves the bare holder panel, and painting goes on.
      try {
        // The holder's colour may be a system index such as clBtnFace, so it is resolved to RGB
        // before the decoder gets it.
        GifAnimation gif = DecodeGif(picture.FileBytes(), ColorToRGB(holder.Color()));
        if (!gif.frames.empty()) on_holder.Draw(logo.Left(), logo.Top(), gif.frames.front().image);
      } catch (const EInvalidGraphic&) {
      }
    } else if (logo.Visible()) {
      on_holder.Draw(logo.Left(), logo.Top(), picture.Bitmap());
    }
  }
}

}  // namespace trevosa::ui
