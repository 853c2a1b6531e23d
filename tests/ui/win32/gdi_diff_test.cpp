// Paints gradient panels through GDI into a memory bitmap and through the software raster,
// and compares every pixel.
#include <gtest/gtest.h>

#include <functional>

#include "ui/grad_pan.h"
#include "ui/raster_canvas.h"
#include "ui/win32/gdi_paint.h"

namespace trevosa::ui::win32 {
namespace {

// The panel painted through GDI.
TBitmap PaintPanelWithGdi(const TGradPan& panel) {
  return PaintWithGdi(panel.Width(), panel.Height(), [&](Canvas& canvas) { panel.Paint(canvas); });
}

// The panel is const and has the same size on both sides, so the two painters get identical input
// and a difference comes from how the canvases draw.
TBitmap PaintWithRaster(const TGradPan& panel) {
  RasterCanvas canvas(panel.Width(), panel.Height());
  panel.Paint(canvas);
  return canvas.Pixels();
}

// setup runs after the test has set its shared defaults, so a case states only what it changes.
// The width and height also bound the pixel comparison.
struct DiffCase {
  const char* name;
  int width, height;
  std::function<void(TGradPan&)> setup;
};

class GdiAgreesWithRaster : public ::testing::TestWithParam<DiffCase> {};

TEST_P(GdiAgreesWithRaster, PixelForPixel) {
  const DiffCase& c = GetParam();
  TGradPan panel("p");
  panel.SetBounds(0, 0, c.width, c.height);
  // These defaults must come before c.setup, which may override them: "flat" sets its own start
  // colour and the bevel cases replace bvNone.
  panel.SetColor(0x3366CC);
  panel.SetColorStart(0xFF0000);
  panel.SetColorEnd(0x000000);
  panel.SetBevelOuter(TBevelCut::bvNone);
  c.setup(panel);
  const TBitmap gdi = PaintPanelWithGdi(panel), raster = PaintWithRaster(panel);
  // The increment stands behind &&, so it counts unequal pixels only. The first five (old values 0
  // to 4) are reported with both colours; later ones just raise the total, which keeps a badly
  // wrong picture from flooding the log.
  int differing = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (gdi.Pixel(x, y) != raster.Pixel(x, y) && differing++ < 5)
        ADD_FAILURE() << c.name << " differs at " << x << "," << y << ": gdi " << std::hex << gdi.Pixel(x, y)
                      << " raster " << raster.Pixel(x, y);
  EXPECT_EQ(differing, 0) << c.name;
}

std::vector<DiffCase> Cases() {
  std::vector<DiffCase> cases;
  // Casting each int back to TDirection relies on the enumerators from bdUp to bdVertOut being
  // consecutive. The lambda captures e by value because it runs long after this loop has ended.
  for (int e = bdUp; e <= bdVertOut; ++e)
    for (auto [w, h] : {std::pair{120, 435}, std::pair{333, 50}, std::pair{7, 3}})
      cases.push_back({DirectionName(static_cast<TDirection>(e)), w, h,
                       [e](TGradPan& p) { p.SetBackGroundEffect(static_cast<TDirection>(e)); }});
  cases.push_back({"flat", 64, 48, [](TGradPan& p) {
                     p.SetBackGroundEffect(bdFlat);
                     p.SetColorStart(0x12AB34);
                   }});
  // The tile cases without SetBitmap use the panel's default picture, the one DefaultPicture
  // checks below. 120 is no multiple of its 50 pixels, so a row of tiles cannot fit without a cut
  // one.
  cases.push_back({"tile", 120, 120, [](TGradPan& p) { p.SetBackGroundEffect(bdTileImage); }});
  cases.push_back({"tile_ctl3d", 131, 97, [](TGradPan& p) {
                     p.SetBackGroundEffect(bdTileImage);
                     p.SetCtl3D(true);
                     p.SetBevelWidth(3);
                     p.SetBorderWidth(2);
                   }});
  cases.push_back({"empty_tile", 40, 40, [](TGradPan& p) {
                     p.SetBackGroundEffect(bdTileImage);
                     p.SetBitmap(TBitmap());
                   }});
  cases.push_back({"bevels_raised_lowered", 90, 70, [](TGradPan& p) {
                     p.SetBackGroundEffect(bdLeft);
                     p.SetBevelOuter(TBevelCut::bvRaised);
                     p.SetBevelInner(TBevelCut::bvLowered);
                     p.SetBevelWidth(3);
                     p.SetBorderWidth(4);
                   }});
  cases.push_back({"bevels_ctl3d_frames", 90, 70, [](TGradPan& p) {
                     p.SetBackGroundEffect(bdFlat);
                     p.SetCtl3D(true);
                     p.SetBevelOuter(TBevelCut::bvLowered);
                     p.SetBevelInner(TBevelCut::bvSpace);
                     p.SetBevelWidth(2);
                     p.SetBorderWidth(3);
                   }});
  cases.push_back({"inner_only", 50, 40, [](TGradPan& p) {
                     p.SetBackGroundEffect(bdHorzOut);
                     p.SetBevelInner(TBevelCut::bvRaised);
                     p.SetBorderWidth(1);
                   }});
  return cases;
}

// The index keeps the test names unique, as gtest requires: each direction's name occurs three
// times, once per size.
INSTANTIATE_TEST_SUITE_P(Effects, GdiAgreesWithRaster, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::to_string(info.index) + "_" + info.param.name; });

// The panel's default picture is what GDI draws for Rectangle(0, 0, 49, 49) on white.
TEST(DefaultPicture, MatchesGdiRectangle) {
  const TBitmap expected = TGradPan("p").Bitmap();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 50;
  // A negative height makes the DIB top-down, so row 0 is the top row and p[y * 50 + x] is the
  // same point as Pixel(x, y).
  info.bmiHeader.biHeight = -50;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  // Rectangle leaves out its right and bottom edges: with 49 it covers 0 to 48, so row and column
  // 49 keep this white and the default picture must have them white too.
  PatBlt(dc, 0, 0, 50, 50, WHITENESS);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  ::Rectangle(dc, 0, 0, 49, 49);
  // GDI may batch drawing calls, so they are flushed before the bits are read through the pointer.
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  int differing = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      uint32_t v = p[y * 50 + x];
      // A 32-bit DIB pixel holds red in bits 16 to 23 and blue in the lowest byte, so the channels
      // are taken apart and put together again in TColor's order.
      TColor c = RGBColor(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
      if (c != expected.Pixel(x, y)) ++differing;
    }
  // The old objects go back first, because a bitmap still selected into a DC cannot be deleted.
  // The bits belong to the bitmap, so the comparison has to be finished by now.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace trevosa::ui::win32
