// What the PE readers share: the header fields they walk (PE/COFF format) and a little-endian
// view of bytes whose every read is checked. Offsets are 64-bit so that sums of 32-bit fields
// cannot wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace trevosa::pe {

inline constexpr uint64_t kNewHeaderOffsetAt = 0x3C;  // e_lfanew
inline constexpr uint64_t kCoffHeaderSize = 20;
inline constexpr uint64_t kSectionHeaderSize = 40;
inline constexpr uint16_t kPe32Magic = 0x10B;
inline constexpr uint16_t kPe32PlusMagic = 0x20B;

// Where the optional header (at its start) holds NumberOfRvaAndSizes; the data directories follow.
constexpr uint64_t DirectoryCountAt(uint32_t magic) { return magic == kPe32Magic ? 92 : 108; }

class LittleEndian {
 public:
  explicit LittleEndian(std::string_view bytes) : b_(bytes) {}
  uint64_t size() const { return b_.size(); }
  bool Has(uint64_t at, uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  std::optional<LittleEndian> Sub(uint64_t at, uint64_t n) const {
    if (!Has(at, n)) return std::nullopt;
    return LittleEndian(b_.substr(at, n));
  }
  std::optional<uint32_t> U16(uint64_t at) const {
    if (!Has(at, 2)) return std::nullopt;
    return Byte(at) | Byte(at + 1) << 8;
  }
  std::optional<uint32_t> U32(uint64_t at) const {
    if (!Has(at, 4)) return std::nullopt;
    return Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16 | Byte(at + 3) << 24;
  }
  bool Holds(uint64_t at, std::string_view expected) const {
    return Has(at, expected.size()) && b_.substr(at, expected.size()) == expected;
  }

 private:
  uint32_t Byte(uint64_t i) const { return static_cast<uint8_t>(b_[i]); }
  std::string_view b_;
};

// The COFF header's offset: "MZ", then e_lfanew pointing at "PE\0\0". Nothing for other files.
inline std::optional<uint64_t> CoffHeaderAt(const LittleEndian& file) {
  if (!file.Holds(0, "MZ")) return std::nullopt;
  const auto pe = file.U32(kNewHeaderOffsetAt);
  if (!pe || !file.Holds(*pe, std::string_view("PE\0\0", 4))) return std::nullopt;
  return uint64_t{*pe} + 4;
}

}  // namespace trevosa::pe
