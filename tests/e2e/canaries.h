// Files of the user that an install and its removal must leave alone, byte for byte: planted
// beside and around everything the setup touches.
#pragma once

#include <map>
#include <vector>

#include "platform/services.h"

namespace trevosa::test {

class Canaries {
 public:
  // Writes each file (creating its folders) with contents of its own.
  void Plant(FileSystem& files, const std::vector<String>& paths);
  // The planted files whose bytes are no longer the planted ones (missing ones included).
  std::vector<String> Damaged(FileSystem& files) const;

 private:
  std::map<String, String> planted_;  // path -> bytes
};

// Creates path and its missing parents on the machine.
void CreateDirectories(FileSystem& files, const String& path);

}  // namespace trevosa::test
