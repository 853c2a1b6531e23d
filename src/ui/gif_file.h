// GIF files (87a and 89a), walked block by block without decoding the image data.
#pragma once

#include <string_view>

namespace trevosa::ui {

struct GifInfo {
  int width = 0, height = 0;  // the logical screen
  int frames = 0;             // image descriptors
};

GifInfo ReadGifInfo(std::string_view bytes);  // throws EInvalidGraphic

}  // namespace trevosa::ui
