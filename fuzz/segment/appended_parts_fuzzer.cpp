// A program file with setup files appended, as any bytes: the reader finds the block or not,
// gives parts that lie inside the file with plain names or refuses with its own error, and
// never reads outside.
//
// A changed table fails its checksum, so the checks behind it (names, places) would only ever
// see the seeds' tables: inputs of odd size have the checksum made right before they are read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "compress/memory_file.h"
#include "segment/appended_parts.h"
#include "support/appended_checksum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevosa::String bytes(reinterpret_cast<const char*>(data), size);
  trevosa::test::MemoryFile probe(bytes);
  const std::optional<trevosa::PeLayout> layout = trevosa::FindAppendedParts(probe);
  if (!layout) return 0;
  if (size % 2) trevosa::test::MakeAppendedChecksumRight(bytes, layout->image_end);
  trevosa::test::MemoryFile file(bytes);
  try {
    for (const trevosa::AppendedPart& part : trevosa::ReadAppendedParts(file, *layout)) {
      if (part.offset < layout->image_end || part.offset > size || part.size > size - part.offset) std::abort();
      if (part.name.empty() || part.name == "." || part.name == ".." ||
          part.name.find_first_of("\\/:") != trevosa::String::npos)
        std::abort();
    }
  } catch (const trevosa::EAppendedPartsError&) {
  }
  return 0;
}
