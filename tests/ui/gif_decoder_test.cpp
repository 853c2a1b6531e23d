#include <gtest/gtest.h>

#include <map>
#include <random>

#include "ui/gif_decoder.h"

namespace trevosa::ui {
namespace {

// A plain LZW encoder in the GIF variant: clear first, codes grow up to 12 bits, a clear code
// when the table is full.
String EncodeLzw(const std::vector<uint8_t>& pixels, int min_code_size) {
  const int clear = 1 << min_code_size, end = clear + 1;
  String out;
  uint32_t buffer = 0;
  int held = 0, bits = min_code_size + 1, next = clear + 2;
  auto emit = [&](int code) {
    buffer |= static_cast<uint32_t>(code) << held;
    held += bits;
    while (held >= 8) {
      out += static_cast<char>(buffer & 0xFF);
      buffer >>= 8;
      held -= 8;
    }
  };
  std::map<std::pair<int, int>, int> table;
  emit(clear);
  int prefix = -1;
  for (uint8_t p : pixels) {
    if (prefix < 0) {
      prefix = p;
      continue;
    }
    auto found = table.find({prefix, p});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    table[{prefix, p}] = next++;
    if (next > (1 << bits) && bits < 12) ++bits;
    if (next == 4096) {
      emit(clear);
      table.clear();
      bits = min_code_size + 1, next = clear + 2;
    }
    prefix = p;
  }
  if (prefix >= 0) emit(prefix);
  emit(end);
  if (held > 0) out += static_cast<char>(buffer & 0xFF);
  return out;
}

String SubBlocks(const String& data) {
  String s;
  for (size_t i = 0; i < data.size(); i += 255) {
    String part = data.substr(i, 255);
    s += static_cast<char>(part.size());
    s += part;
  }
  return s + '\0';
}

String Le16(int v) { return String{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// The ten-by-ten sample image of the GIF89a walkthroughs: white, red, blue, black palette.
const char kSample[] =
    "GIF89a\x0A\x00\x0A\x00\x91\x00\x00"
    "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\x00\x00\x00"
    "\x21\xF9\x04\x00\x00\x00\x00\x00"
    "\x2C\x00\x00\x00\x00\x0A\x00\x0A\x00\x00"
    "\x02\x16\x8C\x2D\x99\x87\x2A\x1C\xDC\x33\xA0\x02\x75\xEC\x95\xFA\xA8\xDE\x60\x8C\x04\x91\x4C\x01\x00"
    "\x3B";

TEST(GifLzw, DecodesThePublishedSample) {
  GifAnimation anim = DecodeGif(std::string_view(kSample, sizeof kSample - 1), clBlack);
  ASSERT_EQ(anim.frames.size(), 1u);
  const TBitmap& b = anim.frames[0].image;
  const char* rows[] = {"1111122222", "1111122222", "1111122222", "1110000222", "1110000222",
                        "2220000111", "2220000111", "2222211111", "2222211111", "2222211111"};
  const TColor colors[] = {clWhite, clRed, clBlue};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(b.Pixel(x, y), colors[rows[y][x] - '0']) << x << "," << y;
}

TEST(GifLzw, RoundTripsThroughCodeGrowthAndFullTables) {
  std::mt19937 random(7);
  struct Case {
    int min_code_size;
    size_t count;
    int distinct;
  };
  // Small alphabets grow long strings (and codes defined by themselves); large ones fill the
  // table and force clears.
  for (Case c : {Case{2, 1, 4}, Case{2, 5000, 2}, Case{4, 20000, 16}, Case{8, 60000, 256}, Case{8, 30000, 3}}) {
    std::vector<uint8_t> pixels(c.count);
    for (auto& p : pixels) p = static_cast<uint8_t>(random() % static_cast<unsigned>(c.distinct));
    EXPECT_EQ(DecodeGifLzw(EncodeLzw(pixels, c.min_code_size), c.min_code_size, pixels.size()), pixels)
        << c.min_code_size << " " << c.count;
  }
}

TEST(GifLzw, BadStreamsFailOrStopCleanly) {
  EXPECT_THROW(DecodeGifLzw("", 1, 4), EInvalidGraphic);
  EXPECT_THROW(DecodeGifLzw("", 9, 4), EInvalidGraphic);
  // Min code size 2: clear 4, first code 7 is beyond the table.
  EXPECT_THROW(DecodeGifLzw(String(1, static_cast<char>(4 | (7 << 3))), 2, 4), EInvalidGraphic);
  // A stream that ends early gives fewer pixels, never more than asked for.
  std::vector<uint8_t> pixels(100, 1);
  String data = EncodeLzw(pixels, 2);
  EXPECT_LT(DecodeGifLzw(data.substr(0, 3), 2, 100).size(), 100u);
  EXPECT_EQ(DecodeGifLzw(data, 2, 10).size(), 10u);
}

// A GIF of w x h with the given frames: each frame an image at (x, y) of fw x fh with a
// graphic control block (disposal, delay in hundredths, transparent index or -1).
struct FrameSpec {
  int x, y, fw, fh, disposal, delay, transparent;
  uint8_t index;
  bool interlaced = false;
};

String MakeGif(int w, int h, const std::vector<FrameSpec>& frames) {
  String s = "GIF89a" + Le16(w) + Le16(h) + "\x81" + String("\0\0", 2);
  s += String("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);  // black red green blue
  for (const FrameSpec& f : frames) {
    s += String("\x21\xF9\x04", 3);
    s += static_cast<char>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
    s += Le16(f.delay);
    s += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
    s += '\0';
    s += "\x2C" + Le16(f.x) + Le16(f.y) + Le16(f.fw) + Le16(f.fh);
    s += static_cast<char>(f.interlaced ? 0x40 : 0);
    s += '\x02';
    std::vector<uint8_t> pixels(static_cast<size_t>(f.fw * f.fh), f.index);
    if (f.interlaced)  // stored rows 0 and 1 swap places for a two-row image: first row index 0
      for (int x = 0; x < f.fw; ++x) pixels[static_cast<size_t>(x)] = 0;
    s += SubBlocks(EncodeLzw(pixels, 2));
  }
  return s + "\x3B";
}

TEST(GifAnimation, ComposesFramesWithDisposalAndDelays) {
  const TColor bg = 0x123456;
  String gif = MakeGif(4, 2, {{0, 0, 2, 2, 2, 50, -1, 1},   // red left half, then back to background
                              {2, 0, 2, 2, 1, 0, -1, 2},    // green right half, kept
                              {0, 0, 4, 2, 3, 7, 2, 3},     // blue over all, restored afterwards
                              {0, 0, 1, 1, 0, 10, 3, 3}});  // fully transparent pixel: nothing changes
  GifAnimation anim = DecodeGif(gif, bg);
  ASSERT_EQ(anim.frames.size(), 4u);
  EXPECT_EQ(anim.frames[0].image.Pixel(0, 0), clRed);
  EXPECT_EQ(anim.frames[0].image.Pixel(3, 1), bg);
  EXPECT_EQ(anim.frames[0].delay_ms, 500);
  EXPECT_EQ(anim.frames[1].image.Pixel(0, 0), bg);  // frame 0 restored to background
  EXPECT_EQ(anim.frames[1].image.Pixel(3, 1), clLime);
  EXPECT_EQ(anim.frames[1].delay_ms, 100);          // a zero delay shows as 100 ms
  EXPECT_EQ(anim.frames[2].image.Pixel(0, 0), clBlue);
  EXPECT_EQ(anim.frames[2].delay_ms, 70);
  EXPECT_EQ(anim.frames[3].image.Pixel(0, 0), bg);  // frame 2 restored to what was before it
  EXPECT_EQ(anim.frames[3].image.Pixel(3, 0), clLime);
}

TEST(GifAnimation, InterlacedRowsAndClippedFrames) {
  // Two rows interlaced: the first stored row is row 0 (pass 1), the second row 1 (pass 3).
  GifAnimation anim = DecodeGif(MakeGif(3, 2, {{0, 0, 3, 2, 0, 0, -1, 1, true}}), clWhite);
  EXPECT_EQ(anim.frames[0].image.Pixel(0, 0), clBlack);
  EXPECT_EQ(anim.frames[0].image.Pixel(0, 1), clRed);
  // A frame reaching past the screen is clipped, and its disposal stays within the screen.
  anim = DecodeGif(MakeGif(2, 2, {{1, 1, 5, 5, 2, 0, -1, 3}, {0, 0, 1, 1, 0, 0, -1, 1}}), clWhite);
  EXPECT_EQ(anim.frames[0].image.Pixel(1, 1), clBlue);
  EXPECT_EQ(anim.frames[1].image.Pixel(1, 1), clWhite);
}

TEST(GifAnimation, RejectsBadAndOversizedFiles) {
  const String good = MakeGif(2, 2, {{0, 0, 2, 2, 0, 0, -1, 1}});
  EXPECT_NO_THROW(DecodeGif(good, clWhite));
  for (size_t cut : {size_t{3}, size_t{12}, size_t{30}, good.size() - 1}) EXPECT_THROW(DecodeGif(good.substr(0, cut), clWhite), EInvalidGraphic) << cut;
  String no_table = good;
  no_table[10] = '\0';  // global table flag off, and the frame has none of its own
  EXPECT_THROW(DecodeGif(no_table, clWhite), EInvalidGraphic);
  // Many frames of a large screen would exceed the pixel budget.
  std::vector<FrameSpec> many(70, FrameSpec{0, 0, 1, 1, 0, 0, -1, 1});
  EXPECT_THROW(DecodeGif(MakeGif(512, 512, many), clWhite), EInvalidGraphic);
}

}  // namespace
}  // namespace trevosa::ui
