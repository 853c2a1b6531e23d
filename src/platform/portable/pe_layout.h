// Where a Windows program's image ends in its file, and the header fields that describe what
// lies after it (an Authenticode certificate table, a COFF symbol table), read from the file's
// first bytes on any host.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace trevosa {

struct PeLayout {
  uint16_t machine = 0;  // the COFF header's Machine: 0x14C x86, 0x8664 x64, 0xAA64 ARM64
  // The end of the image in the file: past the headers and the raw data of every section.
  // Bytes after it are not loaded; data appended to a program goes there.
  uint64_t image_end = 0;
  // File offset of the certificate table's data-directory entry (offset, size: 8 bytes), and
  // what it holds; 0, 0 for an unsigned file. Unlike other entries it holds a file offset.
  uint64_t certificate_entry_at = 0;
  uint32_t certificate_offset = 0, certificate_size = 0;
  // File offset of the COFF header's PointerToSymbolTable and NumberOfSymbols (8 bytes).
  uint64_t symbol_table_entry_at = 0;
  uint32_t symbol_table_offset = 0;
};

// How many of a file's first bytes ReadPeLayout may need: the headers of any program made by
// an ordinary linker fit.
inline constexpr size_t kPeLayoutHeadBytes = 64 * 1024;

// The layout of a PE image (32- or 64-bit) from the file's first bytes (up to
// kPeLayoutHeadBytes); nothing when they are no PE image or its headers do not fit. Never reads
// outside `head`.
std::optional<PeLayout> ReadPeLayout(std::string_view head);

}  // namespace trevosa
