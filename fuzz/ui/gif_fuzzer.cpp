// GIF walker: any bytes either give a size and a frame count or fail with EInvalidGraphic.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/gif_file.h"
#include "ui/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    trevosa::ui::GifInfo info = trevosa::ui::ReadGifInfo(bytes);
    if (info.frames < 1 || info.width < 1 || info.height < 1) __builtin_trap();
  } catch (const trevosa::ui::EInvalidGraphic&) {
  }
  return 0;
}
