/*
 * Scans the data once, copying bytes and folding runs, so that five 'A' bytes become 'A' 0x94
 * 0x05.
 */
#include "author/rle_encoder.h"

#include <cstdint>

namespace trevosa::author {

String EncodeRLE(std::string_view data) {
  constexpr char kEscape = static_cast<char>(0x94);
  String out;
  out.reserve(data.size() + data.size() / 8);
  size_t i = 0;
  while (i < data.size()) {
    char b = data[i];
    if (b == kEscape) {
      out += kEscape;
      out += '\0';
      ++i;
      continue;
    }
    // The cap of 255 keeps the count within one byte; 300 equal bytes become runs of 255 and 45.
    size_t run = 1;
    while (i + run < data.size() && data[i + run] == b && run < 255) ++run;
    out += b;
    if (run == 2) {
      out += b;
    } else if (run >= 3) {
      out += kEscape;
      out += static_cast<char>(static_cast<uint8_t>(run));
    }
    i += run;
  }
  return out;
}

}  // namespace trevosa::author
