// What an install does with a destination that already holds a file: the same bytes or a file
// with a version at least as high as the new one's stay; anything else is replaced (the
// transaction keeps the original).
#pragma once

#include "platform/file_system.h"

namespace trevosa::install {

struct Placement {
  bool write = true;
  String note;  // for the run log when the file there stays: "Kept newer ...", ...
};

Placement PlaceOver(FileSystem& files, const String& source, const String& destination);

}  // namespace trevosa::install
