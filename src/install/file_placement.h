// What an install does with a destination that already holds a file: the same bytes or a file
// with a version at least as high as the new one's stay; anything else is replaced (the
// transaction keeps the original).
#pragma once

#include "platform/services.h"

namespace trevosa::install {

struct Placement {
  bool write = true;
  String note;  // for the run log when the file there stays: "Kept newer ...", ...
};

Placement PlaceOver(FileSystem& files, const String& source, const String& destination);

// How often, and how far apart, a destination another program holds open is tried again.
inline constexpr int kInUseRetries = 3;
inline constexpr int kInUseRetryMilliseconds = 1000;
// The name the new file waits under, beside a destination in use, until Windows restarts.
String WaitingName(const String& destination);

// Copies source to destination. A destination another program holds open is tried again a few
// times; then the new file waits beside it and Windows puts it in place at its next start:
// true then. Throws the copy's error when neither can be done.
bool CopyOrReplaceAtRestart(Services& services, const String& source, const String& destination);

}  // namespace trevosa::install
