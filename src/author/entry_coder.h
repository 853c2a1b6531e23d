// Codes one file as an archive entry, piece by piece: the source is read in blocks, so memory
// stays bounded whatever the file's size (the LZH coder excepted: it needs the whole file).
#pragma once

#include <cstdint>

#include "compress/archive_format.h"
#include "platform/file_system.h"

namespace trevosa::author {

struct CodedEntry {
  uint32_t coded_size = 0;
  int32_t byte_sum = 0;  // of the expanded bytes
};

// Reads exactly size bytes from source and writes their coding by method (coNone, coRLE, coLZH
// or coLZH5) to coded, from its current position. Throws Exception when the source ends early
// or the coded entry would not fit the archive's 32-bit sizes.
CodedEntry CodeEntry(File& source, uint32_t size, TCompressionMethod method, File& coded);

// Copies count bytes from one file to the other at their positions; throws on a short read or write.
void CopyBytes(File& from, File& to, uint64_t count);
// Writes all of bytes; throws EWriteError when the disk is full.
void WriteAll(File& to, std::string_view bytes);

}  // namespace trevosa::author
