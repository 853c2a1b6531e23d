// Setup data appended to a program, changed as a tampered copy would be: the table's checksum
// made right again, so that what lies behind that check is what gets checked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "segment/appended_parts.h"

namespace trevosa::test {

// Writes the checksum of the table that the header at block_at announces (cut at the end of
// bytes) into the header. Does nothing when the header itself is cut short.
inline void MakeAppendedChecksumRight(String& bytes, uint64_t block_at) {
  if (block_at + kAppendedHeaderSize > bytes.size()) return;
  uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<uint8_t>(bytes[block_at + 12 + i]);
  const uint64_t table_at = block_at + kAppendedHeaderSize;
  const uint64_t table_size = std::min<uint64_t>(uint64_t{count} * kAppendedEntrySize, bytes.size() - table_at);
  const uint32_t checksum = AppendedTableChecksum(std::string_view(bytes).substr(table_at, table_size));
  for (int i = 0; i < 4; ++i) bytes[block_at + 24 + i] = static_cast<char>(checksum >> (8 * i) & 0xFF);
}

}  // namespace trevosa::test
