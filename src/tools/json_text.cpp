/*
 * Turns Latin-1 bytes into UTF-8: ASCII stays unchanged, others become two bytes, as 0xE9 becomes
 * 0xC3 0xA9.
 */
#include "tools/json_text.h"

namespace trevosa::tool {

std::string Latin1ToUtf8(const String& s) {
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace trevosa::tool
