// The LZH (LZHUF) encoder: LZSS over a 4096-byte window, with literals and match lengths in
// an adaptive Huffman code and match positions in a fixed code for their upper 6 bits.
#pragma once

#include <string_view>

#include "base/text.h"

namespace trevosa::author {

String EncodeLZH(std::string_view data);

}  // namespace trevosa::author
