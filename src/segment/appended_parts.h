// Setup files appended to the setup program itself: one setup.exe that carries its segment set,
// install.cfg, finstall.cfg and license.txt, expanded at start as from files beside it.
//
// The appended block starts where the program's PE image ends (PeLayout::image_end), so that it
// is found from the headers alone, also in a truncated copy, and an Authenticode signature can
// follow it. All numbers are little-endian; offsets count from the block's first byte.
//
//   header (32 bytes)
//     0   8  magic "TrvParts"
//     8   4  version, 1
//     12  4  part count, 1 to kMaxAppendedParts
//     16  8  block size: header, table and every part
//     24  4  CRC-32 (IEEE) of the table
//     28  4  zero
//   table: one 48-byte entry per part
//     0  32  file name, ASCII, padded with NUL bytes (at least one)
//     32  8  offset of the part
//     40  8  size of the part
//   the parts, after the table
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "base/exceptions.h"
#include "base/text.h"
#include "platform/file_system.h"
#include "platform/portable/pe_layout.h"

namespace trevosa {

// A block that is there but cannot be read; the message says what is wrong.
TREVOSA_EXCEPTION(EAppendedPartsError, Exception);

inline constexpr std::string_view kAppendedPartsMagic{"TrvParts", 8};
inline constexpr uint32_t kAppendedPartsVersion = 1;
inline constexpr uint64_t kAppendedHeaderSize = 32;
inline constexpr uint64_t kAppendedEntrySize = 48;
inline constexpr uint64_t kAppendedNameField = 32;
inline constexpr uint32_t kMaxAppendedParts = 1024;

struct AppendedPart {
  String name;
  uint64_t offset = 0;  // in the program file
  uint64_t size = 0;
};

// The checksum the header keeps of the table (bytes 24 to 27): CRC-32 (IEEE), as zlib computes it.
uint32_t AppendedTableChecksum(std::string_view table);

// The header and table of a block whose parts, of these names and sizes, follow the table in
// this order. Throws EAppendedPartsError for a name that is not a plain file name of at most 31
// characters, a name given twice, or no part at all.
String EncodeAppendedTable(const std::vector<std::pair<String, uint64_t>>& parts);

// The program's layout when its file holds an appended block (the magic at its image end);
// nothing for a plain program or a file that is no PE image.
std::optional<PeLayout> FindAppendedParts(File& program);

// The parts of the block at layout.image_end, each checked to lie inside the block and the
// block inside the file. Throws EAppendedPartsError when the block is damaged or cut short.
std::vector<AppendedPart> ReadAppendedParts(File& program, const PeLayout& layout);

}  // namespace trevosa
