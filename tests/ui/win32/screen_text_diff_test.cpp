// The backdrop's four text lines, with their shadows and styles, painted through GDI (Wine's,
// with the faces Wine ships) against the picture "trevosa screen" draws with FreeType from the
// same faces: tests/data/ui/screen_text.bmp, made by the native tool from screen_text.cfg and
// checked there by tests/tools/screen_test.cpp. The gradient under the text is the same pixel
// for pixel (gdi_diff_test.cpp); glyph edges may differ by anti-aliasing and hinting, so the
// pictures agree within a tolerance: stated at kTolerance below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_machine.h"
#include "ui/backdrop_painter.h"
#include "ui/bmp_file.h"
#include "ui/display_screen.h"
#include "ui/raster_canvas.h"
#include "ui/win32/font_cache.h"
#include "ui/win32/gdi_canvas.h"

namespace trevosa::ui::win32 {
namespace {

constexpr int kWidth = 320, kHeight = 160;

// A pixel counts as differing when a channel is off by more than kChannel; the pictures agree
// when at most kShare of the pixels the text touches in either picture differ, and no text line
// is missing (each line's box holds ink in both).
struct Tolerance {
  int channel;
  double share;
};
constexpr Tolerance kTolerance{64, 0.35};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TBitmap PaintScreenWithGdi(TDisplayScreen& screen) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  {
    GdiCanvas canvas(dc, kWidth, kHeight);
    PaintBackdrop(screen, canvas);
  }
  GdiFlush();
  TBitmap out(kWidth, kHeight);
  const auto* p = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint32_t v = p[static_cast<size_t>(y) * kWidth + x];
      out.SetPixel(x, y, RGBColor(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)));
    }
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  return out;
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
  const TBitmap gdi = PaintScreenWithGdi(screen);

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
  if (std::getenv("TREVOSA_KEEP_PICTURES")) {
    std::ofstream("screen_text_gdi.bmp", std::ios::binary) << WriteBmp(gdi);
  }
  for (const TShadowLabel* label : screen.TextInfo) {
    int ink_gdi = 0, ink_freetype = 0;
    for (int y = label->Top(); y < label->Top() + label->Height() && y < kHeight; ++y)
      for (int x = label->Left(); x < label->Left() + label->Width() && x < kWidth; ++x) {
        ink_gdi += gdi.Pixel(x, y) != bare.Pixel(x, y);
        ink_freetype += freetype.Pixel(x, y) != bare.Pixel(x, y);
      }
    EXPECT_GT(ink_gdi, 0) << label->Caption();
    EXPECT_GT(ink_freetype, 0) << label->Caption();
  }
}

}  // namespace
}  // namespace trevosa::ui::win32
