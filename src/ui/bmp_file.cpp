/*
 * Converts between BMP file bytes and TBitmap. ReadBmp takes the pixel offset from the file
 * header, lets ReadHeaders gather size, masks and palette into a Layout, and checks that the pixel
 * area lies within the input before it creates the bitmap. ReadPixels then works on raw pointers
 * and relies on that check. The headers are read through one ByteReader, so fields must be taken
 * in file order. WriteBmp builds its headers and rows directly, with one fixed format.
 */
#include "ui/bmp_file.h"

#include <cstdint>

#include "ui/byte_reader.h"

namespace trevosa::ui {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// One colour channel of a BI_BITFIELDS pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  // Finds the lowest run of set bits: 0x03E0 gives shift 5 and bits 5. A zero mask must return
  // early, as the first loop would find no set bit to stop at.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t Of(uint32_t pixel) const {
    if (!bits) return 0;
    uint32_t v = (pixel & mask) >> shift;
    // Shifting a 32-bit value by 32 is undefined, so a full mask gets its maximum directly.
    uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    // Adding max / 2 rounds to nearest: in a 5-bit channel 16 becomes (4080 + 15) / 31 = 132, and
    // 31 becomes 255. The product needs 64 bits for wide masks.
    return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
  }
};

// What ReadPixels needs to know about the file. The height is kept positive, with the sign of the
// stored one in top_down; the masks are in red, green, blue order.
struct Layout {
  int width = 0, height = 0;
  bool top_down = false;
  int bpp = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[3] = {0, 0, 0};
  std::vector<TColor> palette;
};

Layout ReadHeaders(ByteReader& in) {
  Layout l;
  uint32_t header_size = in.U32();
  // The size field just read is itself part of the header, hence the 4 bytes back.
  size_t header_start = in.Position() - 4;
  size_t palette_entry = 4;
  uint32_t colours_used = 0;
  // The core header has 16-bit sizes, 3-byte palette entries and no compression field, so the
  // kBiRgb default stands.
  if (header_size == 12) {
    l.width = in.U16();
    l.height = in.U16();
    in.U16();  // planes
    l.bpp = in.U16();
    palette_entry = 3;
  } else if (header_size >= 40) {
    int32_t w = in.I32(), h = in.I32();
    // The range is checked before h is negated below, since negating the smallest int32_t would
    // overflow.
    if (w <= 0 || w > kMaxPictureSide || h == 0 || h < -kMaxPictureSide || h > kMaxPictureSide)
      in.Fail("size out of range");
    l.width = w;
    l.top_down = h < 0;
    l.height = h < 0 ? -h : h;
    in.U16();  // planes
    l.bpp = in.U16();
    l.compression = in.U32();
    in.Skip(12);  // image size, resolution
    colours_used = in.U32();
    in.U32();  // colours important
    if (l.compression == kBiBitfields) {
      // The masks follow a 40-byte header and are part of any longer one.
      for (uint32_t& m : l.masks) m = in.U32();
    }
  } else {
    in.Fail("unknown header");
  }
  // The core header's sizes have not been checked until here; a zero width or height fails.
  if (l.width <= 0 || l.height <= 0 || l.width > kMaxPictureSide || l.height > kMaxPictureSide)
    in.Fail("size out of range");
  if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32)
    in.Fail("unsupported bit count");
  if (l.compression == kBiBitfields ? (l.bpp != 16 && l.bpp != 32) : l.compression != kBiRgb)
    in.Fail("unsupported compression");
  // Without masks in the file, 16-bit pixels are 5-5-5: red in bits 10 to 14, green in 5 to 9,
  // blue in 0 to 4.
  if (l.compression == kBiRgb && l.bpp == 16) {
    l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
  }
  if (l.bpp <= 8) {
    // A count of zero stands for the full palette, 16 entries at 4 bits per pixel.
    uint32_t count = colours_used ? colours_used : (1u << l.bpp);
    if (count > 256) in.Fail("palette too large");
    // Longer headers hold fields that were not read, so the palette is found from the header's
    // size. After a core header the reader already stands there.
    if (header_size != 12) in.Seek(header_start + header_size);
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t b = in.U8(), g = in.U8(), r = in.U8();
      if (palette_entry == 4) in.U8();
      l.palette.push_back(RGBColor(r, g, b));
    }
  }
  return l;
}

// A palette may be shorter than the bit count allows: with 10 entries at 4 bits per pixel, index
// 12 gives black.
TColor PaletteColor(const Layout& l, uint32_t index) {
  return index < l.palette.size() ? l.palette[index] : clBlack;
}

void ReadPixels(const Layout& l, std::string_view data, TBitmap& out) {
  // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes.
  const size_t stride = ((static_cast<size_t>(l.width) * l.bpp + 31) / 32) * 4;
  Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
  for (int row = 0; row < l.height; ++row) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + stride * row;
    // Rows are stored bottom-up unless the height was negative: with height 3 the first stored row
    // becomes y = 2.
    int y = l.top_down ? row : l.height - 1 - row;
    for (int x = 0; x < l.width; ++x) {
      TColor c = clBlack;
      switch (l.bpp) {
        // The leftmost pixel sits in the highest bit, and likewise in the high half of the byte at
        // 4 bits per pixel.
        case 1: c = PaletteColor(l, (p[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: c = PaletteColor(l, (p[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: c = PaletteColor(l, p[x]); break;
        case 16: {
          uint32_t v = p[2 * x] | (p[2 * x + 1] << 8);
          c = RGBColor(red.Of(v), green.Of(v), blue.Of(v));
          break;
        }
        case 24: c = RGBColor(p[3 * x + 2], p[3 * x + 1], p[3 * x]); break;
        case 32: {
          uint32_t v = p[4 * x] | (p[4 * x + 1] << 8) | (p[4 * x + 2] << 16) |
                       (static_cast<uint32_t>(p[4 * x + 3]) << 24);
          // Without masks the bytes are blue, green, red, and the fourth is ignored.
          c = l.compression == kBiBitfields ? RGBColor(red.Of(v), green.Of(v), blue.Of(v))
                                            : RGBColor(p[4 * x + 2], p[4 * x + 1], p[4 * x]);
          break;
        }
      }
      out.SetPixel(x, y, c);
    }
  }
}

void PutU16(String& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(String& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

}  // namespace

TBitmap ReadBmp(std::string_view bytes) {
  ByteReader in(bytes, "BMP");
  if (in.Bytes(2) != "BM") in.Fail("not a bitmap");
  in.Skip(8);  // file size, reserved
  uint32_t bits_offset = in.U32();
  Layout l = ReadHeaders(in);
  const uint64_t stride = ((static_cast<uint64_t>(l.width) * l.bpp + 31) / 32) * 4;
  const uint64_t needed = stride * static_cast<uint64_t>(l.height);
  // The offset is tested first so that the subtraction cannot wrap. The 64-bit sizes keep the
  // product from overflowing.
  if (bits_offset > bytes.size() || needed > bytes.size() - bits_offset) in.Fail("truncated");
  TBitmap bitmap(l.width, l.height, clBlack);
  ReadPixels(l, bytes.substr(bits_offset, needed), bitmap);
  return bitmap;
}

String WriteBmp(const TBitmap& bitmap) {
  const uint32_t w = static_cast<uint32_t>(bitmap.Width()), h = static_cast<uint32_t>(bitmap.Height());
  const uint32_t stride = ((w * 24 + 31) / 32) * 4;
  const uint32_t image = stride * h;
  String s;
  s += "BM";
  PutU32(s, 14 + 40 + image);
  PutU32(s, 0);
  PutU32(s, 14 + 40);
  PutU32(s, 40);
  PutU32(s, w);
  // A positive height declares bottom-up rows, which is why the loop below starts with the last
  // row.
  PutU32(s, h);
  PutU16(s, 1);
  PutU16(s, 24);
  PutU32(s, kBiRgb);
  PutU32(s, image);
  PutU32(s, 2835);  // 72 dpi
  PutU32(s, 2835);
  PutU32(s, 0);
  PutU32(s, 0);
  for (uint32_t row = 0; row < h; ++row) {
    int y = static_cast<int>(h - 1 - row);
    for (uint32_t x = 0; x < w; ++x) {
      TColor c = bitmap.Pixel(static_cast<int>(x), y);
      s += static_cast<char>(BlueOf(c));
      s += static_cast<char>(GreenOf(c));
      s += static_cast<char>(RedOf(c));
    }
    // Fills the row up to the stride: 5 pixels take 15 bytes and get 1 byte of padding.
    s.append(stride - w * 3, '\0');
  }
  return s;
}

}  // namespace trevosa::ui
