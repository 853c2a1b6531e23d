// BMP reader: any bytes either decode within the declared size or fail with EInvalidGraphic.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    trevosa::ui::TBitmap b = trevosa::ui::ReadBmp(bytes);
    if (b.Width() > trevosa::ui::kMaxPictureSide || b.Height() > trevosa::ui::kMaxPictureSide) __builtin_trap();
    (void)b.Pixel(b.Width() - 1, b.Height() - 1);
  } catch (const trevosa::ui::EInvalidGraphic&) {
  }
  return 0;
}
