// Text of the system (ANSI bytes) in the JSON the tool prints, which must be UTF-8.
#pragma once

#include <string>

#include "base/text.h"

namespace trevosa::tool {

// Each byte stands for the character of that code (Latin-1), so every name survives the trip
// and reads back to the same bytes.
std::string Latin1ToUtf8(const String& s);

}  // namespace trevosa::tool
