/*
 * Holds pictures in memory: TBitmap is a row-by-row pixel array with bounds-checked access, and
 * TPicture wraps either a bitmap or a GIF. Both loaders parse the bytes before clearing the old
 * picture, so input that makes the parser throw leaves that picture in place. For a GIF only the
 * size, frame count and raw bytes are kept.
 */
#include "ui/picture.h"

#include <algorithm>

#include "ui/bmp_file.h"
#include "ui/gif_file.h"

namespace trevosa::ui {

// Negative sizes become 0 before the multiplication, where the cast to size_t would turn them into
// huge counts.
TBitmap::TBitmap(int width, int height, TColor fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

void TBitmap::FillRect(int left, int top, int right, int bottom, TColor color) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, width_), bottom = std::min(bottom, height_);
  // right and bottom are exclusive: on a bitmap 10 wide, columns -5 to 20 are clipped to 0 to 9.
  // Without this return, std::fill would get a start past its end.
  if (left >= right) return;
  for (int y = top; y < bottom; ++y) {
    const auto row = pixels_.begin() + static_cast<ptrdiff_t>(y) * width_;
    std::fill(row + left, row + right, color);
  }
}

void TPicture::SetBitmap(TBitmap bitmap) {
  Clear();
  if (bitmap.Empty()) return;
  kind_ = PictureKind::pkBitmap;
  width_ = bitmap.Width();
  height_ = bitmap.Height();
  frames_ = 1;
  bitmap_ = std::move(bitmap);
}

void TPicture::LoadBmp(std::string_view bytes) {
  TBitmap bitmap = ReadBmp(bytes);
  SetBitmap(std::move(bitmap));
  // Stored last because SetBitmap starts with Clear.
  bytes_ = String(bytes);
}

void TPicture::LoadGif(std::string_view bytes) {
  GifInfo info = ReadGifInfo(bytes);
  Clear();
  kind_ = PictureKind::pkGif;
  width_ = info.width;
  height_ = info.height;
  frames_ = info.frames;
  bytes_ = String(bytes);
}

}  // namespace trevosa::ui
