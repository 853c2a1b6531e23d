/*
 * Walks the PE headers in file order, from the COFF header through the optional header to the
 * section table, and gathers where the image's file data ends. Reads that may fall outside the
 * bytes are tested first; later ones are dereferenced directly because an earlier check already
 * covers them.
 */
#include "platform/portable/pe_layout.h"

#include <algorithm>

#include "platform/portable/pe_format.h"

namespace trevosa {

namespace {

constexpr uint32_t kCertificateDirectory = 4;  // index in the optional header's data directories
constexpr uint64_t kSizeOfHeadersAt = 60;      // in the optional header, the same for both magics

}  // namespace

std::optional<PeLayout> ReadPeLayout(std::string_view bytes) {
  using namespace pe;
  const LittleEndian head(bytes);
  const auto coff_at = CoffHeaderAt(head);
  if (!coff_at) return std::nullopt;
  const uint64_t coff = *coff_at;
  const auto sections = head.U16(coff + 2), optional_size = head.U16(coff + 16);
  if (!sections || !optional_size) return std::nullopt;
  const uint64_t optional = coff + kCoffHeaderSize;
  const auto magic = head.U16(optional);
  if (!magic || (*magic != kPe32Magic && *magic != kPe32PlusMagic)) return std::nullopt;
  const uint64_t directory_count_at = optional + DirectoryCountAt(*magic);
  // Skips the 4-byte count and four 8-byte entries: 92 + 4 + 32 = 128 into a PE32 optional header,
  // 144 for PE32+.
  const uint64_t certificate_entry_at = directory_count_at + 4 + 8 * kCertificateDirectory;
  const auto directory_count = head.U32(directory_count_at);
  const auto size_of_headers = head.U32(optional + kSizeOfHeadersAt);
  if (!directory_count || !size_of_headers) return std::nullopt;
  // The directories must lie inside the optional header the COFF header announces.
  const bool has_certificate_entry =
      *directory_count > kCertificateDirectory && certificate_entry_at + 8 <= optional + *optional_size;

  PeLayout layout;
  layout.machine = static_cast<uint16_t>(*head.U16(coff));
  layout.image_end = *size_of_headers;
  const uint64_t table = optional + *optional_size;
  // This one check covers the table reads in the loop, and also the certificate entry below, which
  // ends at or before the table's start.
  if (!head.Has(table, *sections * kSectionHeaderSize)) return std::nullopt;
  for (uint64_t i = 0; i < *sections; ++i) {
    const uint64_t at = table + i * kSectionHeaderSize;
    const uint32_t raw_size = *head.U32(at + 16), raw_at = *head.U32(at + 20);
    // A section without raw data takes no room in the file, so its file pointer is not counted.
    if (raw_size != 0) layout.image_end = std::max(layout.image_end, uint64_t{raw_at} + raw_size);
  }
  if (has_certificate_entry) {
    layout.certificate_entry_at = certificate_entry_at;
    layout.certificate_offset = *head.U32(certificate_entry_at);
    layout.certificate_size = *head.U32(certificate_entry_at + 4);
  }
  layout.symbol_table_entry_at = coff + 8;
  // In bounds because the field at coff + 16 was read above.
  layout.symbol_table_offset = *head.U32(coff + 8);
  return layout;
}

}  // namespace trevosa
