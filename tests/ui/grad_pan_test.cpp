/*
 * Checks the gradient panel from its colour table up to its painted pixels, captions, bevels and
 * notifications. BuildColorTable turns two colours into 100 steps, PaintBands lays them out as 100
 * bands, and TGradPan adds picture effects, text and edges on top. Painting goes to a
 * RasterCanvas, whose pixels and recorded text runs are then compared with values worked out by
 * hand. Tests that probe a background up to its edges switch the outer bevel off first, since it
 * would cover the outermost pixels.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ui/form.h"
#include "ui/grad_pan.h"
#include "ui/raster_canvas.h"

namespace trevosa::ui {
namespace {

int Blue(TColor c) { return BlueOf(c); }

TEST(ColorTable, BlueToBlackEnds) {
  TColorTable t = BuildColorTable(clBlue, clBlack);
  EXPECT_EQ(t[0], clBlue);
  // The step is -255 / 100 = -2.55, so entry 1 is 252.45, entry 98 is 5.1 and entry 99 is 2.55,
  // all truncated. The end colour itself is not reached.
  EXPECT_EQ(Blue(t[1]), 252);
  EXPECT_EQ(Blue(t[98]), 5);
  EXPECT_EQ(Blue(t[99]), 2);
}

// Rounding i * step to a double before truncating would give 51, 102, 153 and 204.
TEST(ColorTable, ExactSumIsTruncated) {
  TColorTable t = BuildColorTable(0x000000, 0x0000FF);
  // 2.55 has no exact double and the nearest one lies slightly below it. The exact product with 20
  // is therefore just under 51 and truncates to 50.
  EXPECT_EQ(RedOf(t[20]), 50);
  EXPECT_EQ(RedOf(t[40]), 101);
  EXPECT_EQ(RedOf(t[60]), 152);
  EXPECT_EQ(RedOf(t[80]), 203);
  // The top byte must stay clear, or the entry would no longer be a plain RGB colour.
  EXPECT_EQ(t[99] >> 24, 0u);
}

TEST(ColorTable, DescendingChannelTruncatesTowardZero) {
  // 200 -> 10: step -1.9; T[1] = 198.1 -> 198, T[99] = 11.9 -> 11.
  TColorTable t = BuildColorTable(RGBColor(0, 200, 0), RGBColor(0, 10, 0));
  EXPECT_EQ(GreenOf(t[1]), 198);
  EXPECT_EQ(GreenOf(t[99]), 11);
}

TEST(ColorTable, SystemColourTakesItsLowBytes) {
  TColorTable t = BuildColorTable(clBtnFace, clBtnFace);
  // A system colour is a flag in the top byte plus an index. The table takes the low three bytes
  // as they are, without looking the colour up, which leaves the index 0x0F as a very dark red.
  for (TColor c : t) EXPECT_EQ(c, 0x00000Fu);
}

struct EffectCase {
  TDirection effect;
  int x, y;        // pixel probed on a 100 x 435 panel
  // Blue alone identifies the table entry, since red and green are zero in both end colours.
  int blue;
};

class Effects : public ::testing::TestWithParam<EffectCase> {};

TEST_P(Effects, PaintsTheTableColour) {
  TGradPan panel("p");
  panel.SetBevelOuter(TBevelCut::bvNone);
  panel.SetBounds(0, 0, 100, 435);
  panel.SetColorStart(clBlue);
  panel.SetColorEnd(clBlack);
  panel.SetBackGroundEffect(GetParam().effect);
  RasterCanvas canvas(100, 435);
  panel.Paint(canvas);
  EXPECT_EQ(Blue(canvas.Pixels().Pixel(GetParam().x, GetParam().y)), GetParam().blue)
      << DirectionName(GetParam().effect) << " at " << GetParam().x << "," << GetParam().y;
}

// Band i starts at i * 435 / 100, rounded: band 1 at 4, band 49 at 213, band 50 at 217.5 and so
// 218, band 99 at 431. The Out effects use the table built from end to start, whose entry 1 is
// 2.55 and entry 0 is 0; that is why bdHorzOut shows 2 in the first row and 0 in the last.
INSTANTIATE_TEST_SUITE_P(
    Rows, Effects,
    ::testing::Values(
        // 435 rows, horizontal in: rows 0-3 T[1], 213-217 T[99], 218-221 T[98], 431-434 T[0].
        EffectCase{bdHorzIn, 50, 0, 252}, EffectCase{bdHorzIn, 50, 3, 252},
        EffectCase{bdHorzIn, 50, 213, 2}, EffectCase{bdHorzIn, 50, 217, 2},
        EffectCase{bdHorzIn, 50, 218, 5}, EffectCase{bdHorzIn, 50, 221, 5},
        EffectCase{bdHorzIn, 50, 431, 255}, EffectCase{bdHorzIn, 50, 434, 255},
        EffectCase{bdHorzOut, 50, 0, 2}, EffectCase{bdHorzOut, 50, 434, 0},
        EffectCase{bdUp, 50, 0, 255}, EffectCase{bdUp, 50, 434, 2},
        EffectCase{bdDown, 50, 0, 0}, EffectCase{bdDown, 50, 434, 252},
        EffectCase{bdLeft, 0, 200, 255}, EffectCase{bdLeft, 99, 200, 2},
        EffectCase{bdRight, 0, 200, 0}, EffectCase{bdVertIn, 0, 200, 252},
        EffectCase{bdVertIn, 49, 200, 2}, EffectCase{bdVertOut, 99, 200, 0},
        EffectCase{bdFlat, 77, 300, 255}));

TEST(Bands, FiftyRowsGiveEveryOtherBandEmpty) {
  struct Recorder : RasterCanvas {
    Recorder() : RasterCanvas(10, 50) {}
    std::vector<TRect> fills;
    // Notes the rectangle and still paints it, so the canvas behaves as before.
    void FillRect(const TRect& r, TColor c) override {
      fills.push_back(r);
      RasterCanvas::FillRect(r, c);
    }
  } canvas;
  PaintBands(canvas, BuildColorTable(clBlue, clBlack), 10, 50, false, false);
  // Empty bands are filled as well, so the count stays at 100 however small the height is.
  ASSERT_EQ(canvas.fills.size(), 100u);
  // Starts are i * 50 / 100 with halves rounded up: 0, 0.5 to 1, 1, 1.5 to 2, 2, 2.5 to 3. Band 0
  // runs from 0 to 1, and band 1 starts and ends at 1.
  const int starts[] = {0, 1, 1, 2, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(canvas.fills[static_cast<size_t>(i)].top, starts[i]) << i;
  EXPECT_EQ(canvas.fills[0].Height(), 1);
  EXPECT_EQ(canvas.fills[1].Height(), 0);
}

TEST(GradPan, SameColoursGiveOneColourForEveryGradient) {
  for (int e = bdUp; e <= bdVertOut; ++e) {
    TGradPan panel("p");
    panel.SetBevelOuter(TBevelCut::bvNone);
    // Both sides are shorter than the 100 bands, so many bands are empty. A gap left by the
    // rounding would show up as a pixel of another colour.
    panel.SetBounds(0, 0, 37, 53);
    panel.SetColorStart(0x123456);
    panel.SetColorEnd(0x123456);
    panel.SetBackGroundEffect(static_cast<TDirection>(e));
    RasterCanvas canvas(37, 53);
    panel.Paint(canvas);
    for (int y = 0; y < 53; ++y)
      for (int x = 0; x < 37; ++x) ASSERT_EQ(canvas.Pixels().Pixel(x, y), 0x123456u) << e;
  }
}

TEST(GradPan, SystemColourIsResolvedOnlyWhenFlat) {
  TGradPan panel("p");
  panel.SetBevelOuter(TBevelCut::bvNone);
  panel.SetBounds(0, 0, 10, 10);
  panel.SetColorStart(clBtnFace);
  panel.SetColorEnd(clBtnFace);
  panel.SetBackGroundEffect(bdFlat);
  RasterCanvas flat(10, 10);
  panel.Paint(flat);
  // The flat fill looks the system colour up; the gradient below takes its low bytes through the
  // table, so the same setting gives two different colours.
  EXPECT_EQ(flat.Pixels().Pixel(5, 5), ColorToRGB(clBtnFace));
  panel.SetBackGroundEffect(bdUp);
  RasterCanvas gradient(10, 10);
  panel.Paint(gradient);
  EXPECT_EQ(gradient.Pixels().Pixel(5, 5), 0x00000Fu);
}

TEST(GradPan, EmptyPictureFillsWithStartColour) {
  for (TDirection e : {bdStretchImage, bdTileImage}) {
    TGradPan panel("p");
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetBounds(0, 0, 20, 20);
    panel.SetColorStart(0x00AA00);
    panel.SetBackGroundEffect(e);
    // An empty bitmap replaces the panel's default picture, which would otherwise be drawn, as the
    // tiling test below shows.
    panel.SetBitmap(TBitmap());
    RasterCanvas canvas(20, 20);
    panel.Paint(canvas);
    EXPECT_EQ(canvas.Pixels().Pixel(19, 19), 0x00AA00u);
  }
}

TEST(GradPan, TilesDefaultPictureAtFiftyPixelSteps) {
  struct Recorder : RasterCanvas {
    Recorder() : RasterCanvas(120, 120) {}
    std::vector<std::pair<int, int>> draws;
    // Records the corner of each tile in drawing order before passing the call on.
    void Draw(int x, int y, const TBitmap& b) override {
      draws.emplace_back(x, y);
      RasterCanvas::Draw(x, y, b);
    }
  } canvas;
  TGradPan panel("p");
  panel.SetBevelOuter(TBevelCut::bvNone);
  panel.SetBounds(0, 0, 120, 120);
  panel.SetBackGroundEffect(bdTileImage);
  panel.Paint(canvas);
  // Tiles start at 0, 50 and 100 in both directions, and those at 100 run past the 120-pixel
  // canvas.
  ASSERT_EQ(canvas.draws.size(), 9u);
  std::vector<std::pair<int, int>> expected;
  // The column is the outer loop because the tiles are drawn from top to bottom, one column after
  // another, and the comparison includes that order.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) expected.emplace_back(c * 50, r * 50);
  EXPECT_EQ(canvas.draws, expected);
  EXPECT_EQ(canvas.Pixels().Pixel(50, 10), clBlack);   // outline of the second tile
  EXPECT_EQ(canvas.Pixels().Pixel(98, 10), clBlack);
  EXPECT_EQ(canvas.Pixels().Pixel(99, 10), clWhite);   // GDI leaves the last column out
  EXPECT_EQ(canvas.Pixels().Pixel(75, 75), clWhite);
}

TEST(GradPan, StretchLeavesLastColumnAndRowToTheBase) {
  TGradPan panel("p");
  panel.SetBevelOuter(TBevelCut::bvNone);
  panel.SetBounds(0, 0, 30, 30);
  panel.SetColor(0x0000AA);
  TBitmap green(4, 4, 0x00FF00);
  panel.SetBitmap(green);
  panel.SetBackGroundEffect(bdStretchImage);
  RasterCanvas canvas(30, 30);
  panel.Paint(canvas);
  // The stretched picture covers 0 to 28 of the 30 pixels. Column 29 and row 29 keep the panel's
  // own Color, set to something other than green so that the difference shows.
  EXPECT_EQ(canvas.Pixels().Pixel(28, 28), 0x00FF00u);
  EXPECT_EQ(canvas.Pixels().Pixel(29, 10), 0x0000AAu);
  EXPECT_EQ(canvas.Pixels().Pixel(10, 29), 0x0000AAu);
}

struct CaptionCase {
  TTextEffect effect;
  // Listed in drawing order: a later copy covers the earlier ones where they overlap, so the copy
  // in the font colour has to come last.
  std::vector<std::tuple<int, int, TColor>> copies;  // offsets from (x, y) and colour
};

TEST(GradPan, CaptionEffectsDrawTheirCopiesInOrder) {
  const TColor s = 0x808080, f = 0x00FFFF;
  // Without an effect the single copy is drawn in the grey of the shadow copies, not in the font
  // colour. Raised and lowered use the same four offsets with grey and black exchanged.
  const std::vector<CaptionCase> cases = {
      {tenone, {{0, 0, s}}},
      {teShadow, {{1, 1, s}, {0, 0, f}}},
      {teRaised, {{-1, 0, s}, {0, -1, s}, {1, 0, 0}, {0, 1, 0}, {0, 0, f}}},
      {teLowered, {{1, 0, s}, {0, 1, s}, {-1, 0, 0}, {0, -1, 0}, {0, 0, f}}},
      {teEmbossed, {{-1, 0, s}, {1, 0, s}, {0, -1, s}, {0, 1, s}, {0, 0, f}}},
  };
  for (const auto& c : cases) {
    TGradPan panel("p");
    panel.SetBounds(0, 0, 200, 100);
    panel.SetCaption("Hi");
    panel.Font().SetColor(f);
    panel.SetTextEffect(c.effect);
    RasterCanvas canvas(200, 100);
    panel.Paint(canvas);
    // Centred: x = W div 2, y = H div 2 - th div 2 with th = 13 for the default font.
    const int x = 100, y = 50 - 13 / 2;
    // Must hold before the loop, which indexes the runs by the number of expected copies.
    ASSERT_EQ(canvas.TextRuns().size(), c.copies.size()) << c.effect;
    for (size_t i = 0; i < c.copies.size(); ++i) {
      const auto& run = canvas.TextRuns()[i];
      EXPECT_EQ(run.x, x + std::get<0>(c.copies[i])) << c.effect << " copy " << i;
      EXPECT_EQ(run.y, y + std::get<1>(c.copies[i])) << c.effect << " copy " << i;
      EXPECT_EQ(run.color, std::get<2>(c.copies[i])) << c.effect << " copy " << i;
      EXPECT_EQ(run.align, TextAlign::Center);
      EXPECT_TRUE(run.transparent);
    }
  }
}

// One row of the placement table: the three settings, then the anchor point and the text alignment
// the canvas should receive.
struct PlacementCase {
  TTextRotation rotation;
  TAlignment alignment;
  TVertAlign vert;
  int x, y;
  TextAlign align;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// W 200, H 100, BW 3, VW 2, th 13 (default font).
TEST_P(Placement, FollowsTheTable) {
  const auto& p = GetParam();
  TGradPan panel("p");
  panel.SetBounds(0, 0, 200, 100);
  panel.SetBorderWidth(3);
  panel.SetBevelWidth(2);
  panel.SetCaption("Text");
  // With no effect the caption is drawn once, so there is a single run to compare.
  panel.SetTextEffect(tenone);
  panel.SetTextRotation(p.rotation);
  panel.SetAlignment(p.alignment);
  panel.SetVertAlign(p.vert);
  RasterCanvas canvas(200, 100);
  panel.Paint(canvas);
  ASSERT_EQ(canvas.TextRuns().size(), 1u);
  const auto& run = canvas.TextRuns()[0];
  EXPECT_EQ(run.x, p.x);
  EXPECT_EQ(run.y, p.y);
  EXPECT_EQ(run.align, p.align);
  // Escapement counts tenths of a degree anticlockwise: 900 reads upwards and 2700 downwards.
  EXPECT_EQ(run.escapement, p.rotation == trNone ? 0 : p.rotation == TrUp ? 900 : 2700);
}

using enum TAlignment;
// Upright text is centred at 50 - 13 / 2 = 44 and sits at the bottom at 100 - 6 - 13 = 81. Rotated
// text has its height along x: TrUp at the right starts at 200 - 6 - 13 = 181, while TrDown
// extends to the left of its anchor, so at the left it starts at 6 + 13 = 19. The vertical setting
// then picks the text alignment: at the top, text reading upwards ends there (Right) and text
// reading downwards begins there (Left).
INSTANTIATE_TEST_SUITE_P(
    Table, Placement,
    ::testing::Values(
        PlacementCase{trNone, taLeftJustify, vlTop, 7, 7, TextAlign::Left},
        PlacementCase{trNone, taRightJustify, vlCenter, 193, 44, TextAlign::Right},
        PlacementCase{trNone, taCenter, VlBottom, 100, 81, TextAlign::Center},
        PlacementCase{TrUp, taLeftJustify, vlTop, 7, 7, TextAlign::Right},
        PlacementCase{TrUp, taRightJustify, vlCenter, 181, 44, TextAlign::Center},
        PlacementCase{TrUp, taCenter, VlBottom, 94, 94, TextAlign::Left},
        PlacementCase{TrDown, taLeftJustify, vlTop, 19, 6, TextAlign::Left},
        PlacementCase{TrDown, taRightJustify, vlCenter, 193, 44, TextAlign::Center},
        PlacementCase{TrDown, taCenter, VlBottom, 106, 93, TextAlign::Right}));

TEST(GradPan, RotatedCaptionIsCutAt255Characters) {
  TGradPan panel("p");
  panel.SetBounds(0, 0, 50, 50);
  panel.SetCaption(String(300, 'x'));
  panel.SetTextEffect(tenone);
  panel.SetTextRotation(TrUp);
  RasterCanvas canvas(50, 50);
  panel.Paint(canvas);
  ASSERT_EQ(canvas.TextRuns().size(), 1u);
  // A rotated caption keeps its first 255 characters; the other 45 are not drawn.
  EXPECT_EQ(canvas.TextRuns()[0].text.size(), 255u);
}

TEST(GradPan, RaisedOuterAndLoweredInnerBevels) {
  TGradPan panel("p");
  panel.SetBounds(0, 0, 20, 20);
  panel.SetBackGroundEffect(bdFlat);
  panel.SetColorStart(0x0000FF);
  panel.SetBevelOuter(TBevelCut::bvRaised);
  panel.SetBevelInner(TBevelCut::bvLowered);
  panel.SetBevelWidth(2);
  panel.SetBorderWidth(1);
  RasterCanvas canvas(20, 20);
  panel.Paint(canvas);
  const TBitmap& px = canvas.Pixels();
  // From the left edge inwards the rings are the outer bevel at 0 and 1, the border at 2 and the
  // inner bevel at 3 and 4. On the right they mirror to 18 and 19, 17, and 15 and 16. The probes
  // lie away from the corners, where light and dark sides meet.
  EXPECT_EQ(px.Pixel(0, 5), clWhite);   // outer, light side
  EXPECT_EQ(px.Pixel(1, 5), clWhite);
  EXPECT_EQ(px.Pixel(19, 5), clGray);   // outer, dark side
  EXPECT_EQ(px.Pixel(5, 18), clGray);
  EXPECT_EQ(px.Pixel(2, 5), 0x0000FFu);  // the border
  EXPECT_EQ(px.Pixel(3, 5), clGray);     // inner lowered: dark first (o = 3)
  EXPECT_EQ(px.Pixel(16, 8), clWhite);
}

TEST(GradPan, HitTestRows) {
  TGradPan panel("p");
  panel.SetBounds(0, 0, 200, 300);
  // Until the panel is moveable, even a point on its edge gives no sizing or caption answer.
  EXPECT_EQ(panel.HitTest(3, 100), HTNOWHERE);
  panel.SetMoveable(true);
  struct Case { int x, y, answer; };
  // The rows fix the edge zone closely at the top and bottom: y = 5 is still HTTOP and 6 is
  // caption, 294 is caption and 295 is HTBOTTOM. A point within both a side and a top or bottom
  // zone answers with the corner.
  const Case cases[] = {{3, 100, HTLEFT},      {100, 150, HTCAPTION}, {2, 2, HTTOPLEFT},
                        {2, 297, HTBOTTOMLEFT}, {197, 2, HTTOPRIGHT}, {197, 297, HTBOTTOMRIGHT},
                        {197, 100, HTRIGHT},   {100, 5, HTTOP},       {100, 295, HTBOTTOM},
                        {6, 6, HTCAPTION},     {194, 294, HTCAPTION}};
  for (const auto& c : cases) EXPECT_EQ(panel.HitTest(c.x, c.y), c.answer) << c.x << "," << c.y;
}

TEST(GradPan, PanelMoveFiresOnPositionChangesOnly) {
  TGradPan panel("p");
  int moves = 0;
  panel.OnPanelMove = [&] { ++moves; };
  panel.SetBounds(10, 20, 30, 40);
  panel.SetWidth(50);
  panel.SetLeft(10);
  panel.SetTop(21);
  // The moves counted are SetBounds to 10, 20 and SetTop to 21. A new width is no move, and
  // SetLeft(10) writes the value already there.
  EXPECT_EQ(moves, 2);
}

// Counts the view's change notices: every property write asks for a repaint.
struct CountingView : ControlView {
  int changes = 0;
  void ProcessMessages() override {}
  void Repaint(TForm&) override {}
  void ControlChanged(TControl&) override { ++changes; }
};

TEST(GradPan, PropertyWritesRepaint) {
  TForm form("F");
  CountingView view;
  // The panel has no view of its own to set here; its change notices reach the view through the
  // form.
  form.SetView(&view);
  auto& panel = form.Add<TGradPan>("p");
  const std::vector<std::function<void()>> writes = {
      [&] { panel.SetBackGroundEffect(bdUp); }, [&] { panel.SetColorStart(1); },
      [&] { panel.SetColorEnd(2); },            [&] { panel.SetColorShadow(3); },
      [&] { panel.SetTextEffect(teRaised); },   [&] { panel.SetTextRotation(TrDown); },
      [&] { panel.SetVertAlign(vlTop); },       [&] { panel.SetCtl3D(true); }};
  for (size_t i = 0; i < writes.size(); ++i) {
    // Cleared before each write, so the check also catches a property that notifies twice.
    view.changes = 0;
    writes[i]();
    EXPECT_EQ(view.changes, 1) << i;
  }
  // A new picture repaints only when a picture effect shows it.
  view.changes = 0;
  // The effect is still bdUp from the first write, so the new picture is stored but not visible
  // and no repaint is asked for.
  panel.SetBitmap(TBitmap(3, 3));
  EXPECT_EQ(view.changes, 0);
  panel.SetBackGroundEffect(bdTileImage);
  // Switching the effect sends a notice itself, which must not be counted for the bitmap.
  view.changes = 0;
  panel.SetBitmap(TBitmap(4, 4));
  EXPECT_EQ(view.changes, 1);
  EXPECT_EQ(panel.Bitmap().Width(), 4);
}

}  // namespace
}  // namespace trevosa::ui
