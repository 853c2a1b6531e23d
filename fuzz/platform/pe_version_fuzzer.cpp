// The PE version reader on any bytes: it gives a version or nothing, never reads out of bounds.
// A version found depends only on bytes inside the image, so more bytes after it keep it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/portable/pe_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  const std::optional<trevosa::FileVersion> version = trevosa::ReadPeFileVersion(image);
  if (!version) return 0;
  if (trevosa::ReadPeFileVersion(std::string(image) + std::string(64, '\xFF')) != version) std::abort();
  return 0;
}
