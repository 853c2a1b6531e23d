// Pictures the controls show: device-independent bitmaps with their pixels, and GIF files
// read far enough to know their size and frames (a view displays and animates them).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "base/text.h"
#include "ui/color.h"

namespace trevosa::ui {

// A picture file that cannot be read: bad signature, truncated, or sizes out of range.
TREVOSA_EXCEPTION(EInvalidGraphic, Exception);

// Pixels in RGB colours (0x00BBGGRR), rows top-down. Width or height 0 means empty.
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, TColor fill = clWhite);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // Outside the bitmap: Pixel gives black, SetPixel does nothing.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // Fills the pixels from (left, top) up to, not including, (right, bottom), clipped to the bitmap.
  void FillRect(int left, int top, int right, int bottom, TColor color);
  bool operator==(const TBitmap&) const = default;

 private:
  int width_ = 0, height_ = 0;
  std::vector<TColor> pixels_;
};

enum class PictureKind { pkNone, pkBitmap, pkGif };

class TPicture {
 public:
  PictureKind Kind() const { return kind_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return kind_ == PictureKind::pkNone; }
  int FrameCount() const { return frames_; }
  // The decoded pixels of a bitmap; empty for a GIF.
  const TBitmap& Bitmap() const { return bitmap_; }
  // The file as it was read, for a view that renders it natively.
  const String& FileBytes() const { return bytes_; }

  void Clear() { *this = TPicture(); }
  void SetBitmap(TBitmap bitmap);
  // Read a file of the kind named; throws EInvalidGraphic on bad bytes.
  void LoadBmp(std::string_view bytes);
  void LoadGif(std::string_view bytes);

 private:
  PictureKind kind_ = PictureKind::pkNone;
  int width_ = 0, height_ = 0, frames_ = 0;
  TBitmap bitmap_;
  String bytes_;
};

// Largest width and height a picture file may declare.
constexpr int kMaxPictureSide = 16384;

}  // namespace trevosa::ui
