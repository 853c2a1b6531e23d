// Windows BMP files: reading (uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel, with a
// core or info header) and writing (24 bits per pixel, bottom-up).
#pragma once

#include <string_view>

#include "ui/picture.h"

namespace trevosa::ui {

TBitmap ReadBmp(std::string_view bytes);  // throws EInvalidGraphic
String WriteBmp(const TBitmap& bitmap);

}  // namespace trevosa::ui
