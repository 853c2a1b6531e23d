// A program file with setup files appended, as any bytes: the reader finds the block or not,
// gives parts that lie inside the file or refuses with its own error, and never reads outside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "compress/memory_file.h"
#include "segment/appended_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevosa::test::MemoryFile file(trevosa::String(reinterpret_cast<const char*>(data), size));
  const std::optional<trevosa::PeLayout> layout = trevosa::FindAppendedParts(file);
  if (!layout) return 0;
  try {
    for (const trevosa::AppendedPart& part : trevosa::ReadAppendedParts(file, *layout))
      if (part.offset < layout->image_end || part.offset > size || part.size > size - part.offset) std::abort();
  } catch (const trevosa::EAppendedPartsError&) {
  }
  return 0;
}
