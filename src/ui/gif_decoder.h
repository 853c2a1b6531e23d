// GIF images decoded to pixels: the LZW code stream of one image, and a whole file composed
// into the full frames of its animation (disposal methods, transparency, interlacing, delays).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/picture.h"

namespace trevosa::ui {

// The colour indexes of one image: exactly pixel_count of them. min_code_size is the byte
// before the image data (2 to 8). A stream that ends early leaves the rest of the pixels out
// (the result is shorter); a code that is not yet in the table throws EInvalidGraphic.
std::vector<uint8_t> DecodeGifLzw(std::string_view data, int min_code_size, size_t pixel_count);

struct GifFrame {
  TBitmap image;  // the whole logical screen as it shows while this frame is up
  int delay_ms = 100;
};

struct GifAnimation {
  int width = 0, height = 0;
  std::vector<GifFrame> frames;
};

// Pixels no frame has painted, and transparent ones, show background. Throws
// EInvalidGraphic on bad bytes, and when the frames together would exceed kMaxGifPixels.
GifAnimation DecodeGif(std::string_view bytes, TColor background);

// The most pixels all frames of an animation may hold together.
constexpr size_t kMaxGifPixels = size_t{16} * 1024 * 1024;

// Delays below this (0 and 1 hundredths are common) show as the usual 100 ms.
constexpr int kMinGifDelayMs = 20;

}  // namespace trevosa::ui
