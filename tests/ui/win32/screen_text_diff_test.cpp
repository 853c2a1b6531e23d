// The backdrop's four text lines, with their shadows and styles, painted through Wine's GDI
// against the picture "trevosa screen" draws with FreeType from the same face files:
// tests/data/ui/screen_text.bmp, made by the native tool from screen_text.cfg and checked there
// by tests/tools/screen_test.cpp. The lines use DejaVu Sans, a face both sides find on every
// machine with Wine (Wine draws it, too, for faces it ships but has not registered). The
// gradient under the text is the same pixel for pixel (gdi_diff_test.cpp); glyphs differ by
// hinting and by how each side makes up italics, so the pictures agree within the tolerance
// stated at kTolerance below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_machine.h"
#include "ui/backdrop_painter.h"
#include "ui/bmp_file.h"
#include "ui/display_screen.h"
#include "ui/raster_canvas.h"
#include "ui/win32/font_cache.h"
#include "ui/win32/gdi_paint.h"

namespace trevosa::ui::win32 {
namespace {

constexpr int kWidth = 320, kHeight = 160;

// A pixel counts as differing when a channel is off by more than `channel`; the pictures agree
// when at most `share` of the pixels the text touches in either picture differ, and each line's
// ink lies in the same box: its left, top and bottom edges within `box` pixels, its right edge
// within `box` pixels or `length_percent` of the line's length.
struct Tolerance {
  int channel;
  double share;
  int box;
  int length_percent;
};
constexpr Tolerance kTolerance{64, 0.45, 2, 5};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The smallest rectangle holding every pixel of area that differs from the bare backdrop.
TRect InkBox(const TBitmap& picture, const TBitmap& bare, const TRect& area) {
  TRect box{area.right, area.bottom, area.left, area.top};
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, kHeight); ++y)
    for (int x = std::max(area.left, 0); x < std::min(area.right, kWidth); ++x)
      if (picture.Pixel(x, y) != bare.Pixel(x, y)) {
        box.left = std::min(box.left, x), box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

int ChannelDistance(TColor a, TColor b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

TEST(ScreenText, GdiAgreesWithTheFreeTypePicture) {
  test::TempMachine machine;
  Services& services = machine.services();
  TDisplayScreen screen(services, StartInfo{{}, false, "C:\\"});
  FontCache fonts;
  GdiTextMeasurer measurer(fonts);
  screen.SetTextMeasurer(&measurer);
  screen.SetClientSize(kWidth, kHeight);
  const String work = screen.RunState().WorkDir;
  services.files.CreateDirectory(ExcludeTrailingBackslash(work));
  services.files.WriteWholeFile(work + "install.cfg", ReadFile(test::SourcePath("tests/data/ui/screen_text.cfg")));
  screen.LoadSetupConfig(work);
  const TBitmap gdi = PaintWithGdi(kWidth, kHeight, [&](Canvas& canvas) { PaintBackdrop(screen, canvas); });

  TPicture golden;
  golden.LoadBmp(ReadFile(test::SourcePath("tests/data/ui/screen_text.bmp")));
  const TBitmap& freetype = golden.Bitmap();
  ASSERT_EQ(freetype.Width(), kWidth);
  ASSERT_EQ(freetype.Height(), kHeight);

  // The text is where either picture differs from the bare backdrop.
  RasterCanvas bare_canvas(kWidth, kHeight);
  screen.SetupScreen->Paint(bare_canvas);
  const TBitmap& bare = bare_canvas.Pixels();
  int text_pixels = 0, differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool text = gdi.Pixel(x, y) != bare.Pixel(x, y) || freetype.Pixel(x, y) != bare.Pixel(x, y);
      if (!text) continue;
      ++text_pixels;
      if (ChannelDistance(gdi.Pixel(x, y), freetype.Pixel(x, y)) > kTolerance.channel) ++differing;
    }
  ASSERT_GT(text_pixels, 500);
  const double share = static_cast<double>(differing) / text_pixels;
  RecordProperty("differing_share", std::to_string(share));
  EXPECT_LE(share, kTolerance.share) << differing << " of " << text_pixels << " text pixels differ";
  // TREVOSA_KEEP_PICTURES=1 keeps GDI's picture and tells which faces Wine chose.
  if (std::getenv("TREVOSA_KEEP_PICTURES")) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (const TShadowLabel* label : screen.TextInfo) {
      HFONT f = fonts.Get(label->Font());
      HGDIOBJ old = SelectObject(dc, f);
      char face[64] = {};
      GetTextFaceA(dc, sizeof face, face);
      TEXTMETRICA tm{};
      GetTextMetricsA(dc, &tm);
      std::printf("%s -> %s height %ld ascent %ld\n", label->Font().Name().c_str(), face, tm.tmHeight, tm.tmAscent);
      SelectObject(dc, old);
    }
    DeleteDC(dc);
    std::ofstream("screen_text_gdi.bmp", std::ios::binary) << WriteBmp(gdi);
  }
  // Each line's ink lies in the same box in both pictures: the same place, height and length.
  for (const TShadowLabel* label : screen.TextInfo) {
    SCOPED_TRACE(label->Caption());
    const TRect area{label->Left(), label->Top(), label->Left() + label->Width(), label->Top() + label->Height()};
    const TRect in_gdi = InkBox(gdi, bare, area), in_freetype = InkBox(freetype, bare, area);
    ASSERT_LT(in_gdi.left, in_gdi.right);
    ASSERT_LT(in_freetype.left, in_freetype.right);
    EXPECT_LE(std::abs(in_gdi.left - in_freetype.left), kTolerance.box);
    EXPECT_LE(std::abs(in_gdi.top - in_freetype.top), kTolerance.box);
    EXPECT_LE(std::abs(in_gdi.bottom - in_freetype.bottom), kTolerance.box);
    const int length = in_gdi.right - in_gdi.left;
    EXPECT_LE(std::abs(in_gdi.right - in_freetype.right), std::max(kTolerance.box, length * kTolerance.length_percent / 100));
  }
}

}  // namespace
}  // namespace trevosa::ui::win32
