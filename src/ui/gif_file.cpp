#include "ui/gif_file.h"

#include "ui/byte_reader.h"

namespace trevosa::ui {

namespace {

// A colour table follows when bit 7 of the packed field is set; it holds 2^(n+1) entries
// of three bytes, n being the low three bits.
void SkipColorTable(ByteReader& in, uint8_t packed) {
  if (packed & 0x80) in.Skip(3u * (2u << (packed & 7)));
}

// Data sub-blocks: a length byte and that many bytes, ended by a zero length.
void SkipSubBlocks(ByteReader& in) {
  for (uint8_t n = in.U8(); n != 0; n = in.U8()) in.Skip(n);
}

}  // namespace

GifInfo ReadGifInfo(std::string_view bytes) {
  ByteReader in(bytes, "GIF");
  auto signature = in.Bytes(6);
  if (signature != "GIF87a" && signature != "GIF89a") in.Fail("not a GIF file");
  GifInfo info;
  info.width = in.U16();
  info.height = in.U16();
  uint8_t packed = in.U8();
  in.Skip(2);  // background colour index, aspect ratio
  SkipColorTable(in, packed);
  for (;;) {
    uint8_t block = in.U8();
    if (block == 0x3B) break;  // trailer
    if (block == 0x21) {       // extension: label, then sub-blocks
      in.U8();
      SkipSubBlocks(in);
    } else if (block == 0x2C) {  // image descriptor
      in.Skip(8);                // left, top, width, height
      SkipColorTable(in, in.U8());
      in.U8();  // LZW minimum code size
      SkipSubBlocks(in);
      ++info.frames;
    } else {
      in.Fail("unknown block");
    }
  }
  if (info.frames == 0) in.Fail("no image");
  if (info.width <= 0 || info.height <= 0 || info.width > kMaxPictureSide ||
      info.height > kMaxPictureSide)
    in.Fail("size out of range");
  return info;
}

}  // namespace trevosa::ui
