#include "ui/gif_decoder.h"

#include <algorithm>
#include <array>

#include "ui/byte_reader.h"

namespace trevosa::ui {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

// Codes are packed least significant bit first into consecutive bytes.
class CodeReader {
 public:
  explicit CodeReader(std::string_view data) : data_(data) {}
  // The next code of `bits` bits, or -1 when the data runs out.
  int Next(int bits) {
    while (held_ < bits) {
      if (pos_ >= data_.size()) return -1;
      buffer_ |= static_cast<uint32_t>(static_cast<uint8_t>(data_[pos_++])) << held_;
      held_ += 8;
    }
    int code = static_cast<int>(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    held_ -= bits;
    return code;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
  uint32_t buffer_ = 0;
  int held_ = 0;
};

}  // namespace

std::vector<uint8_t> DecodeGifLzw(std::string_view data, int min_code_size, size_t pixel_count) {
  if (min_code_size < 2 || min_code_size > 8) throw EInvalidGraphic("GIF: LZW code size out of range");
  const int clear = 1 << min_code_size, end = clear + 1;
  // Each table entry is a previous entry plus one index; `first` is the index its string starts with.
  std::array<uint16_t, kTableSize> prefix{};
  std::array<uint8_t, kTableSize> suffix{}, first{};
  for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<uint8_t>(i);
  std::array<uint8_t, kTableSize> stack{};

  std::vector<uint8_t> out;
  out.reserve(std::min<size_t>(pixel_count, kMaxGifPixels));
  CodeReader in(data);
  int bits = min_code_size + 1, next = clear + 2, previous = -1;
  while (out.size() < pixel_count) {
    const int code = in.Next(bits);
    if (code < 0 || code == end) break;
    if (code == clear) {
      bits = min_code_size + 1, next = clear + 2, previous = -1;
      continue;
    }
    // After a clear the first code must be a literal index; no code may lie beyond the table.
    if (code > next || (previous < 0 && code >= clear)) throw EInvalidGraphic("GIF: bad LZW code");
    // The string of `code`; for the code not yet in the table (KwKwK) it is the previous
    // string followed by that string's own first index.
    size_t depth = 0;
    int c = code;
    if (code == next) {
      stack[depth++] = first[previous];
      c = previous;
    }
    while (c >= clear) {
      stack[depth++] = suffix[c];
      c = prefix[c];
    }
    stack[depth++] = static_cast<uint8_t>(c);
    const uint8_t head = static_cast<uint8_t>(c);
    while (depth > 0 && out.size() < pixel_count) out.push_back(stack[--depth]);
    if (previous >= 0 && next < kTableSize) {
      prefix[next] = static_cast<uint16_t>(previous);
      suffix[next] = head;
      first[next] = first[previous];
      ++next;
      if (next == (1 << bits) && bits < kMaxCodeBits) ++bits;
    }
    previous = code;
  }
  return out;
}

namespace {

struct Palette {
  std::array<TColor, 256> colors{};
  int count = 0;
};

// A colour table follows when bit 7 of the packed field is set; 2^(n+1) RGB entries.
Palette ReadColorTable(ByteReader& in, uint8_t packed) {
  Palette p;
  if (!(packed & 0x80)) return p;
  p.count = 2 << (packed & 7);
  for (int i = 0; i < p.count; ++i) {
    uint8_t r = in.U8(), g = in.U8(), b = in.U8();
    p.colors[static_cast<size_t>(i)] = RGBColor(r, g, b);
  }
  return p;
}

String ReadSubBlocks(ByteReader& in) {
  String data;
  for (uint8_t n = in.U8(); n != 0; n = in.U8()) data += in.Bytes(n);
  return data;
}

// The row of the image each decoded row lands on: interlaced images come in four passes.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

struct Control {
  int disposal = 0;
  int delay_ms = 100;
  int transparent = -1;
};

Control ReadGraphicControl(const String& block) {
  Control c;
  if (block.size() < 4) return c;
  const auto u = [&](size_t i) { return static_cast<uint8_t>(block[i]); };
  c.disposal = (u(0) >> 2) & 7;
  c.delay_ms = (u(1) | (u(2) << 8)) * 10;
  if (c.delay_ms < kMinGifDelayMs) c.delay_ms = 100;
  if (u(0) & 1) c.transparent = u(3);
  return c;
}

}  // namespace

GifAnimation DecodeGif(std::string_view bytes, TColor background) {
  ByteReader in(bytes, "GIF");
  auto signature = in.Bytes(6);
  if (signature != "GIF87a" && signature != "GIF89a") in.Fail("not a GIF file");
  GifAnimation anim;
  anim.width = in.U16();
  anim.height = in.U16();
  if (anim.width <= 0 || anim.height <= 0 || anim.width > kMaxPictureSide || anim.height > kMaxPictureSide)
    in.Fail("size out of range");
  const size_t screen_pixels = static_cast<size_t>(anim.width) * static_cast<size_t>(anim.height);
  if (screen_pixels > kMaxGifPixels) in.Fail("animation too large");
  const uint8_t packed = in.U8();
  in.Skip(2);  // background colour index, aspect ratio
  const Palette global = ReadColorTable(in, packed);

  TBitmap canvas(anim.width, anim.height, background);
  Control control;
  for (;;) {
    const uint8_t block = in.U8();
    if (block == 0x3B) break;  // trailer
    if (block == 0x21) {
      const uint8_t label = in.U8();
      String data = ReadSubBlocks(in);
      if (label == 0xF9) control = ReadGraphicControl(data);
      continue;
    }
    if (block != 0x2C) in.Fail("unknown block");
    const int left = in.U16(), top = in.U16(), width = in.U16(), height = in.U16();
    const uint8_t image_packed = in.U8();
    const Palette local = ReadColorTable(in, image_packed);
    const Palette& palette = local.count ? local : global;
    if (palette.count == 0) in.Fail("no colour table");
    const int min_code_size = in.U8();
    const String data = ReadSubBlocks(in);
    if ((anim.frames.size() + 1) * screen_pixels > kMaxGifPixels) in.Fail("animation too large");

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > kMaxGifPixels) in.Fail("image too large");
    const std::vector<uint8_t> indexes = DecodeGifLzw(data, min_code_size, count);
    const TBitmap before = canvas;
    const std::vector<int> rows = RowOrder(height, (image_packed & 0x40) != 0);
    // Pixels outside the logical screen, beyond the palette, transparent or never decoded
    // leave the canvas as it is.
    for (size_t i = 0; i < indexes.size(); ++i) {
      const int index = indexes[i];
      if (index == control.transparent || index >= palette.count) continue;
      const int x = left + static_cast<int>(i % static_cast<size_t>(width));
      const int y = top + rows[i / static_cast<size_t>(width)];
      canvas.SetPixel(x, y, palette.colors[static_cast<size_t>(index)]);
    }
    anim.frames.push_back({canvas, control.delay_ms});
    if (control.disposal == 2) {  // restore to background, within the screen
      for (int y = std::max(top, 0); y < std::min(top + height, anim.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, anim.width); ++x) canvas.SetPixel(x, y, background);
    } else if (control.disposal == 3) {  // restore to previous
      canvas = before;
    }
    control = Control();
  }
  if (anim.frames.empty()) in.Fail("no image");
  return anim;
}

}  // namespace trevosa::ui
