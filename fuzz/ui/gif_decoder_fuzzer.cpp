// GIF decoder: any bytes either decode into frames of the declared screen or fail with
// EInvalidGraphic.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    trevosa::ui::GifAnimation anim = trevosa::ui::DecodeGif(bytes, 0x123456);
    for (const auto& frame : anim.frames)
      if (frame.image.Width() != anim.width || frame.image.Height() != anim.height) __builtin_trap();
  } catch (const trevosa::ui::EInvalidGraphic&) {
  }
  return 0;
}
