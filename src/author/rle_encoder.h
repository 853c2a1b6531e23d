// Run-length coding as the RLE method stores it: 0x94 escapes a repeat count.
#pragma once

#include <string_view>

#include "base/text.h"

namespace trevosa::author {

// A byte differing from the one before is written as itself; every 0x94 is written as
// 0x94 0x00 and never counted into a run; a run of 2 is written twice, a run of 3 to 255 as
// the byte, 0x94 and the run length. A run of 255 is closed and the next byte starts anew.
String EncodeRLE(std::string_view data);

}  // namespace trevosa::author
