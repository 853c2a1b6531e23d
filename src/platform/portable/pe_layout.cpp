#include "platform/portable/pe_layout.h"

#include <algorithm>

namespace trevosa {

namespace {

constexpr uint64_t kNewHeaderOffsetAt = 0x3C;  // e_lfanew
constexpr uint64_t kCoffHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kCertificateDirectory = 4;  // index in the optional header's data directories
constexpr uint64_t kSizeOfHeadersAt = 60;      // in the optional header, the same for both magics

// Little-endian fields of the head; every read is checked, offsets are 64-bit so sums of 32-bit
// fields cannot wrap.
class Head {
 public:
  explicit Head(std::string_view bytes) : b_(bytes) {}
  bool Has(uint64_t at, uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  std::optional<uint32_t> U16(uint64_t at) const {
    if (!Has(at, 2)) return std::nullopt;
    return static_cast<uint32_t>(Byte(at) | Byte(at + 1) << 8);
  }
  std::optional<uint32_t> U32(uint64_t at) const {
    if (!Has(at, 4)) return std::nullopt;
    return Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16 | static_cast<uint32_t>(Byte(at + 3)) << 24;
  }
  bool Holds(uint64_t at, std::string_view expected) const {
    return Has(at, expected.size()) && b_.substr(at, expected.size()) == expected;
  }

 private:
  uint32_t Byte(uint64_t i) const { return static_cast<uint8_t>(b_[i]); }
  std::string_view b_;
};

}  // namespace

std::optional<PeLayout> ReadPeLayout(std::string_view bytes) {
  const Head head(bytes);
  if (!head.Holds(0, "MZ")) return std::nullopt;
  const auto pe = head.U32(kNewHeaderOffsetAt);
  if (!pe || !head.Holds(*pe, std::string_view("PE\0\0", 4))) return std::nullopt;
  const uint64_t coff = uint64_t{*pe} + 4;
  const auto sections = head.U16(coff + 2), optional_size = head.U16(coff + 16);
  if (!sections || !optional_size) return std::nullopt;
  const uint64_t optional = coff + kCoffHeaderSize;
  const auto magic = head.U16(optional);
  if (!magic || (*magic != kPe32Magic && *magic != kPe32PlusMagic)) return std::nullopt;
  const uint64_t directory_count_at = optional + (*magic == kPe32Magic ? 92 : 108);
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
  if (!head.Has(table, *sections * kSectionHeaderSize)) return std::nullopt;
  for (uint64_t i = 0; i < *sections; ++i) {
    const uint64_t at = table + i * kSectionHeaderSize;
    const uint32_t raw_size = *head.U32(at + 16), raw_at = *head.U32(at + 20);
    if (raw_size != 0) layout.image_end = std::max(layout.image_end, uint64_t{raw_at} + raw_size);
  }
  if (has_certificate_entry) {
    layout.certificate_entry_at = certificate_entry_at;
    layout.certificate_offset = *head.U32(certificate_entry_at);
    layout.certificate_size = *head.U32(certificate_entry_at + 4);
  }
  layout.symbol_table_entry_at = coff + 8;
  layout.symbol_table_offset = *head.U32(coff + 8);
  return layout;
}

}  // namespace trevosa
