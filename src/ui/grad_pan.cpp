/*
 * Paints a panel in layers and answers hit tests for moving and sizing it. Paint fills the panel
 * colour, then lays the background, the caption and the bevels over it, so each layer may cover
 * the one before. The background is a flat fill, a picture, or 100 bands coloured from a table
 * built anew at each paint. Setters of what is painted store the value and report the change; the
 * painting methods only read that state.
 */
#include "ui/grad_pan.h"

#include <algorithm>

namespace trevosa::ui {

const char* DirectionName(TDirection d) {
  // The names stand in the order of TDirection, whose value is the index; the range check below
  // keeps a stray value from reading outside the array.
  static const char* const kNames[] = {"bdFlat",  "bdStretchImage", "bdTileImage", "bdUp",
                                       "bdDown",  "bdLeft",         "bdRight",     "bdHorzIn",
                                       "bdHorzOut", "bdVertIn",     "bdVertOut"};
  return (d >= bdFlat && d <= bdVertOut) ? kNames[d] : "?";
}

namespace {

// The default picture: 50 x 50 white, with Rectangle(0, 0, 49, 49) drawn on it in a black
// one-pixel pen; GDI leaves the right and bottom edge of a rectangle out, so the outline
// runs along columns and rows 0 and 48.
TBitmap DefaultBitmap() {
  TBitmap b(50, 50, clWhite);
  for (int i = 0; i < 49; ++i) {
    b.SetPixel(i, 0, clBlack);
    b.SetPixel(i, 48, clBlack);
    b.SetPixel(0, i, clBlack);
    b.SetPixel(48, i, clBlack);
  }
  return b;
}

}  // namespace

// Starting with the default picture gives the stretch and tile effects something to draw before
// SetBitmap is called.
TGradPan::TGradPan(String name) : TPanel(std::move(name), "TGradPan"), bitmap_(DefaultBitmap()) {}

void TGradPan::SetBackGroundEffect(TDirection v) {
  effect_ = v;
  Changed();
}
void TGradPan::SetColorStart(TColor v) {
  color_start_ = v;
  Changed();
}
void TGradPan::SetColorEnd(TColor v) {
  color_end_ = v;
  Changed();
}
void TGradPan::SetColorShadow(TColor v) {
  color_shadow_ = v;
  Changed();
}
void TGradPan::SetTextEffect(TTextEffect v) {
  text_effect_ = v;
  Changed();
}
void TGradPan::SetTextRotation(TTextRotation v) {
  text_rotation_ = v;
  Changed();
}
void TGradPan::SetVertAlign(TVertAlign v) {
  vert_align_ = v;
  Changed();
}
void TGradPan::SetCtl3D(bool v) {
  ctl3d_ = v;
  Changed();
}
void TGradPan::SetBitmap(const TBitmap& bitmap) {
  bitmap_ = bitmap;
  // The other effects do not show the picture, so no change is reported for them. Choosing a
  // picture effect later reports its own change through SetBackGroundEffect.
  if (effect_ == bdStretchImage || effect_ == bdTileImage) Changed();
}

void TGradPan::BoundsChanged(bool moved, bool) {
  // A pure resize does not fire the event.
  if (moved && OnPanelMove) OnPanelMove();
}

int TGradPan::HitTest(int x, int y) const {
  if (!moveable_) return HTNOWHERE;
  const int m = marge_, w = Width(), h = Height();
  // Corners come before the plain sides, because a corner point also passes the side tests. With a
  // margin of 6 in a 100 x 40 panel, (3, 3) is HTTOPLEFT and (3, 20) is HTLEFT.
  if (x < m && y < m) return HTTOPLEFT;
  if (x < m && h - y < m) return HTBOTTOMLEFT;
  if (x < m) return HTLEFT;
  if (w - x < m && y < m) return HTTOPRIGHT;
  if (w - x < m && h - y < m) return HTBOTTOMRIGHT;
  if (w - x < m) return HTRIGHT;
  if (y < m) return HTTOP;
  if (h - y < m) return HTBOTTOM;
  // Windows treats a caption hit as a grip, so the user can drag the panel by its whole middle.
  return HTCAPTION;
}

void PaintBands(Canvas& canvas, const TColorTable& table, int width, int height, bool vertical,
                bool mirrored) {
  for (int i = 0; i < 100; ++i) {
    // Mirrored bands climb the odd entries and come back down the even ones: i = 0 takes entry 1,
    // 49 takes 99, 50 takes 98 and 99 takes 0. Both edges thus show the first colour and the
    // middle the second.
    int index = !mirrored ? i : (i < 50 ? 2 * i + 1 : 198 - 2 * i);
    TColor color = table[static_cast<size_t>(index)];
    // Each band ends at the very coordinate where the next begins, so rounding leaves no gaps: at
    // width 240 the first two span 0 to 2 and 2 to 5. Below 100 pixels some bands are empty.
    if (vertical)
      canvas.FillRect({MulDiv(i, width, 100), 0, MulDiv(i + 1, width, 100), height}, color);
    else
      canvas.FillRect({0, MulDiv(i, height, 100), width, MulDiv(i + 1, height, 100)}, color);
  }
}

void TGradPan::Paint(Canvas& canvas) const {
  // The ordinary panel beneath: its colour shows only where the background leaves room.
  canvas.FillRect({0, 0, Width(), Height()}, Color());
  PaintBackground(canvas);
  // Transparent mode keeps the text from filling a box behind itself over the gradient.
  canvas.SetBkModeTransparent(true);
  PaintCaption(canvas);
  DrawBevels(canvas);
}

void TGradPan::PaintBackground(Canvas& canvas) const {
  const int w = Width(), h = Height();
  struct Row {
    bool start_first, vertical, mirrored;
  };
  // The mirrored "In" effects run from the start colour at the edges to the end colour in the
  // middle; the "Out" effects do the reverse. "Horz" stacks the bands from top to bottom, "Vert"
  // sets them side by side.
  Row row{};
  switch (effect_) {
    case bdFlat: canvas.FillRect({0, 0, w, h}, color_start_); return;
    case bdStretchImage:
    case bdTileImage: PaintPicture(canvas); return;
    case bdUp: row = {true, false, false}; break;
    case bdDown: row = {false, false, false}; break;
    case bdLeft: row = {true, true, false}; break;
    case bdRight: row = {false, true, false}; break;
    case bdHorzIn: row = {true, false, true}; break;
    case bdHorzOut: row = {false, false, true}; break;
    case bdVertIn: row = {true, true, true}; break;
    case bdVertOut: row = {false, true, true}; break;
    default: return;
  }
  TColorTable table = row.start_first ? BuildColorTable(color_start_, color_end_)
                                      : BuildColorTable(color_end_, color_start_);
  PaintBands(canvas, table, w, h, row.vertical, row.mirrored);
}

void TGradPan::PaintPicture(Canvas& canvas) const {
  const int w = Width(), h = Height();
  // With Ctl3D the picture is inset to leave a ring for both bevels and the border: bevel width 1
  // and border width 3 give 5 pixels.
  const int a = ctl3d_ ? 2 * BevelWidth() + BorderWidth() : 0;
  // This test must precede the tiling below, which divides by the picture's width and height.
  if (bitmap_.Empty()) {
    canvas.FillRect({0, 0, w, h}, color_start_);
    return;
  }
  if (effect_ == bdStretchImage) {
    canvas.StretchDraw({a, a, w - a - 1, h - a - 1}, bitmap_);
    return;
  }
  const int pw = bitmap_.Width(), ph = bitmap_.Height();
  // The extra tile covers the remainder: 120 pixels with a 50-pixel picture need 120 / 50 + 1 = 3
  // columns.
  const int columns = (w - 2 * a) / pw + 1, rows = (h - 2 * a) / ph + 1;
  if (columns <= 0) return;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) canvas.Draw(a + c * pw, a + r * ph, bitmap_);
}

void TGradPan::PaintCaption(Canvas& canvas) const {
  const int w = Width(), h = Height();
  const int th = canvas.TextHeight("^_", Font());
  const int bw = BorderWidth(), vw = BevelWidth();
  int x = 0, y = 0, escapement = 0;
  TextAlign align = TextAlign::Left;
  // For unrotated text x is the left end, right end or middle of the line, as align says, while y
  // is its top. With h = 40 and th = 13, centring gives y = 20 - 6 = 14.
  if (text_rotation_ == trNone) {
    switch (Alignment()) {
      case TAlignment::taLeftJustify: x = bw + vw + 2, align = TextAlign::Left; break;
      case TAlignment::taRightJustify: x = w - bw - vw - 2, align = TextAlign::Right; break;
      case TAlignment::taCenter: x = w / 2, align = TextAlign::Center; break;
    }
    switch (vert_align_) {
      case vlTop: y = bw + vw + 2; break;
      case vlCenter: y = h / 2 - th / 2; break;
      case VlBottom: y = h - bw - vw - th - 1; break;
    }
  } else {
    const bool up = text_rotation_ == TrUp;
    // In tenths of a degree, as in Win32 fonts: 90 degrees reads upward, 270 downward.
    escapement = up ? 900 : 2700;
    // Turned upward, the line's thickness extends to the right of x; turned downward, to the left.
    // That is why th is subtracted at the right edge for one and added at the left edge for the
    // other.
    switch (Alignment()) {
      case TAlignment::taLeftJustify: x = up ? bw + vw + 2 : th + bw + vw + 1; break;
      case TAlignment::taRightJustify: x = up ? w - bw - vw - th - 1 : w - bw - vw - 2; break;
      case TAlignment::taCenter: x = up ? w / 2 - th / 2 : th / 2 + w / 2; break;
    }
    // Rotated text runs along y, so the vertical setting picks the text alignment. Upward text
    // ends at the top, hence Right for vlTop; downward text starts there, hence Left.
    switch (vert_align_) {
      case vlTop:
        y = up ? bw + vw + 2 : bw + vw + 1;
        align = up ? TextAlign::Right : TextAlign::Left;
        break;
      case vlCenter:
        y = h / 2 - th / 2;
        align = TextAlign::Center;
        break;
      case VlBottom:
        y = up ? h - bw - vw - 1 : h - bw - vw - 2;
        align = up ? TextAlign::Left : TextAlign::Right;
        break;
    }
  }
  canvas.SetTextAlign(align);
  const TColor f = Font().Color(), s = color_shadow_;
  auto copy = [&](int dx, int dy, TColor c) { DrawCaptionCopy(canvas, x + dx, y + dy, c, escapement); };
  // Where an effect uses several copies, the one in the font colour comes last so that it lies on
  // top. Raised puts the shadow colour left and above with black right and below; lowered swaps
  // the two.
  switch (text_effect_) {
    case tenone: copy(0, 0, s); break;
    case teShadow: copy(1, 1, s), copy(0, 0, f); break;
    case teRaised:
      copy(-1, 0, s), copy(0, -1, s), copy(1, 0, clBlack), copy(0, 1, clBlack), copy(0, 0, f);
      break;
    case teLowered:
      copy(1, 0, s), copy(0, 1, s), copy(-1, 0, clBlack), copy(0, -1, clBlack), copy(0, 0, f);
      break;
    case teEmbossed: copy(-1, 0, s), copy(1, 0, s), copy(0, -1, s), copy(0, 1, s), copy(0, 0, f); break;
  }
}

// A rotated copy goes through a 256-byte buffer, so at most 255 characters of it are drawn.
void TGradPan::DrawCaptionCopy(Canvas& canvas, int x, int y, TColor color, int escapement) const {
  std::string_view text = Caption();
  if (escapement != 0 && text.size() > 255) text = text.substr(0, 255);
  canvas.OutputText(x, y, text, Font(), color, escapement);
}

void TGradPan::DrawBevels(Canvas& canvas) const {
  const int w = Width(), h = Height(), vw = BevelWidth(), bw = BorderWidth();
  auto colors = [](TBevelCut cut, TColor& first, TColor& second) {
    first = cut == TBevelCut::bvRaised ? clWhite : clGray;
    second = cut == TBevelCut::bvRaised ? clGray : clWhite;
  };
  TColor first, second;
  if (BevelOuter() != TBevelCut::bvNone) {
    colors(BevelOuter(), first, second);
    for (int k = 0; k < vw; ++k) {
      canvas.Line(k, k, w, k, first);
      canvas.Line(k, k, k, h, first);
    }
    // The first pass runs its lines to the full width and height, so the second colour must follow
    // to cover their ends at the right and bottom edges.
    for (int k = 0; k < vw; ++k) {
      canvas.Line(k, h - 1 - k, w - k, h - 1 - k, second);
      canvas.Line(w - 1 - k, h - 1 - k, w - 1 - k, k, second);
    }
  }
  // Inset of the inner bevel: bevel width 2 and border width 3 give 5, or 4 without an outer
  // bevel.
  const int o = (BevelOuter() != TBevelCut::bvNone ? vw : 1) + bw;
  if (BevelInner() != TBevelCut::bvNone) {
    colors(BevelInner(), first, second);
    for (int k = 0; k < vw; ++k) {
      canvas.Line(o + k, o + k, w - o - k, o + k, first);
      canvas.Line(o + k, o + k, o + k, h - o - k, first);
    }
    for (int k = 0; k < vw; ++k) {
      canvas.Line(o + k, h - o - k - 1, w - o - k, h - o - k - 1, second);
      canvas.Line(w - o - k - 1, h - o - k - 1, w - o - k - 1, o + k, second);
    }
  }
  if (ctl3d_ && BevelInner() != TBevelCut::bvNone) {
    // Repaints the border between the bevels in the panel colour, one frame per pixel. With bevel
    // width 2, border width 3 and an outer bevel, m is 1 and the frames lie at insets 2, 3 and 4,
    // just short of the inner bevel at 5.
    const int m = BevelOuter() != TBevelCut::bvNone ? vw - 1 : 0;
    for (int i = 1; i <= bw; ++i) canvas.FrameRect({m + i, m + i, w - i - m, h - i - m}, Color());
  }
}

void TGradPan::Describe(PropertyList& out) const {
  // The inherited properties come first; the panel's own are appended after them.
  TPanel::Describe(out);
  out.emplace_back("effect", DirectionName(effect_));
  out.emplace_back("colors", ColorText(color_start_) + " -> " + ColorText(color_end_));
  out.emplace_back("bitmap", std::to_string(bitmap_.Width()) + "x" + std::to_string(bitmap_.Height()));
}

}  // namespace trevosa::ui
