/*
 * Tests for reading and writing BMP files, reading GIF headers and frames, and holding either kind
 * in a picture. Small files are assembled in memory as byte strings, and damaged ones are made by
 * cutting them short or overwriting a header field at its fixed offset. Each damaged file must
 * raise EInvalidGraphic.
 */
#include <gtest/gtest.h>

#include "ui/bmp_file.h"
#include "ui/gif_file.h"
#include "ui/picture.h"

namespace trevosa::ui {
namespace {

// Low byte first, as both formats store numbers: 100 becomes 64 00 in hexadecimal.
String Le16(int v) { return String{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
String Le32(uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }

// An 8-bit BMP with a two-colour palette, 3 x 2, bottom-up.
String PaletteBmp() {
  // Palette entries are stored blue, green, red and a spare byte. The explicit lengths keep the
  // zero bytes.
  String palette = String("\x00\x00\xFF\x00", 4) + String("\xFF\x00\x00\x00", 4);  // red, blue
  // Each row has three one-byte pixels and one byte of padding, because BMP rows are multiples of
  // four bytes.
  String rows = String("\x00\x01\x00\x00", 4) + String("\x01\x01\x00\x00", 4);      // bottom row first
  String s = "BM" + Le32(0) + Le32(0) + Le32(14 + 40 + 8);
  s += Le32(40) + Le32(3) + Le32(2) + Le16(1) + Le16(8) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(2) + Le32(0);
  return s + palette + rows;
}

TEST(Bmp, ReadsPaletteImageBottomUp) {
  TBitmap b = ReadBmp(PaletteBmp());
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixel(0, 1), clRed);
  EXPECT_EQ(b.Pixel(1, 1), clBlue);
  EXPECT_EQ(b.Pixel(0, 0), clBlue);
}

TEST(Bmp, WrittenFileReadsBack) {
  TBitmap b(5, 3, clWhite);
  // Opposite corners show up a flipped or mirrored image, and three different bytes per colour
  // show up swapped channels.
  b.SetPixel(4, 0, 0x123456);
  b.SetPixel(0, 2, 0xABCDEF);
  EXPECT_EQ(ReadBmp(WriteBmp(b)), b);
}

TEST(Bmp, BadInputFailsClearly) {
  const String good = PaletteBmp();
  String wide = good;
  // A row of 100000 pixels needs far more data than the file holds.
  wide.replace(18, 4, Le32(100000));
  String huge_palette = good;
  huge_palette.replace(46, 4, Le32(1000));
  String bad_bits = good;
  bad_bits.replace(28, 2, Le16(7));
  String far_offset = good;
  // So close to the 32-bit limit that adding 16 wraps round to 0.
  far_offset.replace(10, 4, Le32(0xFFFFFFF0u));
  String min_height = good;
  // Read as signed, this is the lowest 32-bit value, which has no positive counterpart to use as a
  // row count.
  min_height.replace(22, 4, Le32(0x80000000u));
  // The file that is one byte short lacks only the last row's padding, and must still fail.
  const String cases[] = {"", "BM", "XX" + good.substr(2), good.substr(0, good.size() - 1),
                          good.substr(0, 30), wide, huge_palette, bad_bits, far_offset, min_height};
  for (const auto& c : cases) EXPECT_THROW(ReadBmp(c), EInvalidGraphic) << c.size();
}

// A 100 x 50 GIF with a global colour table, an extension and two frames.
String TwoFrameGif(bool with_trailer = true) {
  String s = "GIF89a" + Le16(100) + Le16(50) + String("\x80\x00\x00", 3) + String(6, '\0');
  s += String("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
  for (int i = 0; i < 2; ++i)
    s += String("\x2C", 1) + Le16(0) + Le16(0) + Le16(100) + Le16(50) + String("\x00\x02\x02\x4C\x01\x00", 6);
  if (with_trailer) s += ";";
  return s;
}

TEST(Gif, ReadsScreenSizeAndFrames) {
  GifInfo info = ReadGifInfo(TwoFrameGif());
  EXPECT_EQ(info.width, 100);
  EXPECT_EQ(info.height, 50);
  EXPECT_EQ(info.frames, 2);
}

TEST(Gif, EveryTruncationFails) {
  const String good = TwoFrameGif();
  // The longest prefix lacks only the final trailer byte, so a missing trailer is an error too.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_THROW(ReadGifInfo(good.substr(0, n)), EInvalidGraphic) << n;
}

TEST(Gif, RejectsOtherFiles) {
  EXPECT_THROW(ReadGifInfo("GIF88a" + TwoFrameGif().substr(6)), EInvalidGraphic);
  EXPECT_THROW(ReadGifInfo(PaletteBmp()), EInvalidGraphic);
  // Well formed up to its trailer but with no image in it.
  String no_frames = "GIF89a" + Le16(10) + Le16(10) + String(3, '\0') + ";";
  EXPECT_THROW(ReadGifInfo(no_frames), EInvalidGraphic);
}

TEST(Picture, KeepsKindSizeAndBytes) {
  TPicture p;
  p.LoadGif(TwoFrameGif());
  EXPECT_EQ(p.Kind(), PictureKind::pkGif);
  EXPECT_EQ(p.Width(), 100);
  EXPECT_EQ(p.FileBytes(), TwoFrameGif());
  // Loading again into the same object replaces the kind and size.
  p.LoadBmp(PaletteBmp());
  EXPECT_EQ(p.Kind(), PictureKind::pkBitmap);
  EXPECT_EQ(p.Height(), 2);
}

}  // namespace
}  // namespace trevosa::ui
