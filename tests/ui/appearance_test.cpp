/*
 * Drives the setup screen through a ScreenFixture and checks where logos go, which backdrop effect
 * a style name selects, how a resize moves things and what the backdrop paints. A test hands the
 * fixture its configuration text and picture bytes first, calls Start, and then reads the controls
 * the screen has set up. Gif and Bmp build the small pictures in memory. A GIF is expected in the
 * framed ImageHolder1 and a bitmap in LogoImage2, so the logo tests look at the visibility of
 * both.
 */
#include <gtest/gtest.h>

#include "config/config_lists.h"
#include "config/screen_config.h"
#include "screen_fixture.h"
#include "ui/backdrop_painter.h"
#include "ui/bmp_file.h"
#include "ui/raster_canvas.h"

namespace trevosa::ui::test {
namespace {

// Low byte first, as GIF stores its sizes: 300 is 0x012C and becomes 2C 01. Bits above the
// sixteenth are dropped.
String Le16(int v) { return String{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

String Gif(int width, int height) {
  // The pieces that contain zero bytes are built with an explicit length, because a String made
  // from a plain literal would stop at the first zero. The closing semicolon is the byte that the
  // truncated GIF case below cuts off.
  return "GIF89a" + Le16(width) + Le16(height) + String("\x00\x00\x00", 3) + "\x2C" + Le16(0) + Le16(0) +
         Le16(width) + Le16(height) + String("\x00\x02\x02\x4C\x01\x00", 6) + ";";
}

String Bmp(int width, int height) { return WriteBmp(TBitmap(width, height, clRed)); }

struct PosCase {
  const char* pos;
  int left, top;  // -1: computed in the test from the text lines
};

class LogoPosition : public ::testing::TestWithParam<PosCase> {};

// A 40 x 30 bitmap logo on a 1024 x 768 backdrop: the picture itself is positioned.
TEST_P(LogoPosition, PlacesTheBitmapLogo) {
  ScreenFixture f;
  f.Config(String("[Setup Screen]\r\nLogo File=C:\\Art\\logo.Bmp\r\nLogo Pos=") + GetParam().pos + "\r\n");
  f.Payload("logo.bmp", Bmp(40, 30));
  // The logo path loses its drive root: Art\logo.Bmp inside WorkDir.
  f.expander.payload.erase("logo.bmp");
  f.Start();
  TDisplayScreen& s = f.screen();
  FileSystem& files = f.machine().services().files;
  files.CreateDirectory(f.state().WorkDir + "Art");
  files.WriteWholeFile(f.state().WorkDir + "Art\\logo.Bmp", Bmp(40, 30));
  // Start ran with the payload entry erased, so the bitmap is written into WorkDir by hand and the
  // load handler is called directly to pick it up.
  s.LoadLogo1Click();
  ASSERT_TRUE(s.LogoImage2->Visible());
  EXPECT_FALSE(s.ImageHolder1->Visible());
  const int under_text = s.TextInfo3->Top() + s.TextInfo3->Height() + 10;
  int left = GetParam().left, top = GetParam().top;
  if (top == -1) top = under_text;
  // Lower Center ends 5 pixels above the fourth text line, so the 30-pixel picture starts 35
  // pixels above that line's top.
  if (top == -2) top = s.TextInfo4->Top() - 30 - 5;
  EXPECT_EQ(s.LogoImage2->Left(), left);
  EXPECT_EQ(s.LogoImage2->Top(), top);
  // The hidden GIF frame is given the same position as the bitmap.
  EXPECT_EQ(s.ImageHolder1->Left(), left);
  EXPECT_EQ(s.ImageHolder1->Top(), top);
  EXPECT_EQ(s.LogoImage2->Width(), 40);
}

// With a margin of 5, Bottom Right is 1024 - 40 - 5 = 979 and 768 - 30 - 5 = 733; centring gives
// 512 - 20 = 492 across and 384 - 15 = 369 down. Names must match in case too: "upper right" is
// not recognised and the logo stays at 0, 0.
INSTANTIATE_TEST_SUITE_P(Names, LogoPosition,
                         ::testing::Values(PosCase{"Upper Right", 1024 - 40 - 5, 5},
                                           PosCase{"Bottom Right", 979, 768 - 30 - 5},
                                           PosCase{"Upper Left (Under Text)", 5, -1},
                                           PosCase{"Bottom Left", 5, 733},
                                           PosCase{"Upper Center", 512 - 20, -1},
                                           PosCase{"Lower Center", 492, -2},
                                           PosCase{"Center", 492, 384 - 15},
                                           PosCase{"upper right", 0, 0},
                                           PosCase{"", 0, 0}));

TEST(Logo, GifIsFramedAndCentred) {
  ScreenFixture f;
  f.Config("[Setup Screen]\r\nLogo File=C:\\logo.gif\r\nLogo Pos=Upper Center\r\n");
  f.Payload("logo.gif", Gif(100, 50));
  f.Start();
  TDisplayScreen& s = f.screen();
  EXPECT_TRUE(s.ImageHolder1->Visible());
  EXPECT_FALSE(s.LogoImage2->Visible());
  // The frame adds 4 pixels on every side, so 100 x 50 becomes 108 x 58. Centring uses the framed
  // width, hence 54 and not 50.
  EXPECT_EQ(s.ImageHolder1->Width(), 108);
  EXPECT_EQ(s.ImageHolder1->Height(), 58);
  EXPECT_EQ(s.ImageHolder1->Left(), 512 - 54);
  EXPECT_EQ(s.ImageHolder1->Top(), s.TextInfo3->Top() + s.TextInfo3->Height() + 10);
  EXPECT_EQ(s.LogoImage->Left(), 4);
  EXPECT_EQ(s.LogoImage->Width(), 100);
  EXPECT_TRUE(s.LogoImage->Animate());
}

TEST(Logo, UnreadablePicturesAreNotShown) {
  const String gif = Gif(100, 50), bmp = Bmp(10, 10);
  struct Case {
    const char* file;
    String bytes;
  };
  // In turn: a GIF and a bitmap each one byte short, a file whose content is not a picture, GIF
  // bytes under a .bmp name, and a file that is not in the payload.
  const Case cases[] = {{"logo.gif", gif.substr(0, gif.size() - 1)},
                        {"logo.bmp", bmp.substr(0, bmp.size() - 1)},
                        {"logo.jpg", "\xFF\xD8\xFF\xE0 not a gif"},
                        {"logo.bmp", gif},
                        {"missing.gif", ""}};
  for (const auto& c : cases) {
    ScreenFixture f;
    f.Config(String("[Setup Screen]\r\nLogo File=C:\\") + c.file + "\r\n");
    if (!c.bytes.empty()) f.Payload(c.file, c.bytes);
    f.Start();
    EXPECT_FALSE(f.screen().ImageHolder1->Visible()) << c.file;
    EXPECT_FALSE(f.screen().LogoImage2->Visible()) << c.file;
    // A picture that cannot be read costs the logo, not the installation: the screen stays open.
    EXPECT_FALSE(f.screen().Closed());
  }
}

TEST(Appearance, DisplayStyleNames) {
  struct Case {
    const char* name;
    TDirection effect;
  };
  // The names are compared exactly. The rows at the end are not known names and fall back to
  // bdHorzIn, so "solid color" in lower case does not give bdFlat.
  const Case cases[] = {{"Solid Color", bdFlat},
                        {"Horizontal In", bdHorzIn},
                        {"Horizontal Out", bdHorzOut},
                        {"Vertical In", bdVertIn},
                        {"Vertical Out", bdVertOut},
                        {"Left", bdLeft},
                        {"Right", bdRight},
                        {"Up", bdUp},
                        {"Down", bdDown},
                        {"Stretch Bitmap Image", bdStretchImage},
                        {"Tile Bitmap Image", bdTileImage},
                        {"Horiz In", bdHorzIn},
                        {"", bdHorzIn},
                        {"solid color", bdHorzIn}};
  for (const auto& c : cases) {
    ScreenFixture f;
    f.Config(String("[Setup Screen]\r\nDisplay Style=") + c.name + "\r\n");
    f.Start();
    EXPECT_EQ(f.screen().SetupScreen->BackGroundEffect(), c.effect) << c.name;
  }
}

TEST(Appearance, BackdropBitmapIsLoadedFromWorkDir) {
  ScreenFixture f;
  f.Config("[Setup Screen]\r\nBitMap=C:\\back.bmp\r\nDisplay Style=Tile Bitmap Image\r\n");
  f.Payload("back.bmp", Bmp(7, 9));
  f.Start();
  EXPECT_EQ(f.screen().SetupScreen->Bitmap().Width(), 7);
  // The configured path has lost its drive root, which makes the name relative to WorkDir.
  EXPECT_EQ(f.state().BitmapFile, "back.bmp");
}

TEST(Appearance, ResizeCentresTheWizardAndMovesTheLogo) {
  ScreenFixture f;
  f.Config("[Setup Screen]\r\nLogo File=C:\\logo.gif\r\nLogo Pos=Bottom Right\r\n");
  f.Payload("logo.gif", Gif(100, 50));
  f.Start();
  f.driver().Resize(800, 600);
  TDisplayScreen& s = f.screen();
  // Half the new window less half the wizard: 400 - 220 = 180 across and 300 - 136 = 164 down.
  EXPECT_EQ(s.Wizard->Left(), 400 - 220);
  EXPECT_EQ(s.Wizard->Top(), 300 - 136);
  // The framed size of 108 x 58 counts here, not the 100 x 50 of the picture itself.
  EXPECT_EQ(s.ImageHolder1->Left(), 800 - 108 - 5);
  EXPECT_EQ(s.ImageHolder1->Top(), 600 - 58 - 5);
  EXPECT_EQ(s.TextInfo4->Top(), 600 - s.TextInfo4->Height());
}

TEST(Backdrop, PaintsGradientTextLinesAndLogo) {
  ScreenFixture f;
  f.Config("[Setup Screen]\r\nText Line 1=Tool\r\nText Line 2=\r\nText Line 3=\r\nText Line 4=Banner\r\n"
           "Text Line 4 Shadow Color=255\r\nLogo File=C:\\logo.bmp\r\nLogo Pos=Bottom Right\r\nDisplay Style=Down\r\n");
  f.Payload("logo.bmp", Bmp(40, 30));
  f.Start();
  RasterCanvas canvas(1024, 768);
  PaintBackdrop(f.screen(), canvas);
  EXPECT_EQ(canvas.Pixels().Pixel(0, 0), BuildColorTable(clBlack, clBlue)[0]);
  EXPECT_EQ(canvas.Pixels().Pixel(1024 - 6, 768 - 6), clRed);  // the logo's bottom-right pixel
  // The logo covers x 979 to 1018 and y 733 to 762, so this pixel lies diagonally just outside it
  // and shows the last colour of the gradient.
  EXPECT_EQ(canvas.Pixels().Pixel(1024 - 5, 768 - 5), BuildColorTable(clBlack, clBlue)[99]);
  ASSERT_EQ(canvas.TextRuns().size(), 4u);
  const auto& shadow = canvas.TextRuns()[0];
  EXPECT_EQ(shadow.text, "Tool");
  EXPECT_EQ(shadow.x, 9);
  EXPECT_EQ(shadow.y, 9);
  EXPECT_EQ(shadow.color, clBlack);
  EXPECT_EQ(canvas.TextRuns()[1].x, 8);
  EXPECT_EQ(canvas.TextRuns()[1].color, clWhite);
  const auto& banner = canvas.TextRuns()[3];
  EXPECT_EQ(banner.text, "Banner");
  EXPECT_EQ(banner.x, 512);
  EXPECT_EQ(banner.align, TextAlign::Center);
  // The shadow colour 255 is 0x0000FF, which is red because TColor keeps red in its low byte.
  EXPECT_EQ(canvas.TextRuns()[2].color, clRed);
}

TEST(Appearance, UninstallModeKeepsOnlyPictureNames) {
  EXPECT_EQ(config::PictureRelativePath("C:\\Art\\logo.gif", true), "logo.gif");
  EXPECT_EQ(config::PictureRelativePath("C:\\Art\\logo.gif", false), "Art\\logo.gif");
  // With no separator after the drive there is no file name left, so the result is empty.
  EXPECT_EQ(config::PictureRelativePath("C:", false), "");
}

}  // namespace
}  // namespace trevosa::ui::test
