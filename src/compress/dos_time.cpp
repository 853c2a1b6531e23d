/*
 * Unpacks a 32-bit DOS stamp into calendar fields and packs such fields back, at the two-second
 * resolution of the format.
 */
#include "compress/dos_time.h"

namespace trevosa {

std::optional<LocalDateTime> DosDateTimeToLocal(int32_t stamp) {
  // Unsigned, so the year's shift brings in no sign bits: from 2044 on the stamp is negative as an
  // int32_t.
  auto v = static_cast<uint32_t>(stamp);
  LocalDateTime t;
  t.second = static_cast<int>(v & 0x1F) * 2;
  t.minute = static_cast<int>((v >> 5) & 0x3F);
  t.hour = static_cast<int>((v >> 11) & 0x1F);
  t.day = static_cast<int>((v >> 16) & 0x1F);
  t.month = static_cast<int>((v >> 21) & 0x0F);
  t.year = static_cast<int>(v >> 25) + 1980;
  // Bit fields can hold more than their range: a seconds field of 30 gives 60 and is refused.
  if (t.second > 59 || t.minute > 59 || t.hour > 23 || t.day < 1 || t.month < 1 || t.month > 12)
    return std::nullopt;
  return t;
}

int32_t LocalToDosDateTime(const LocalDateTime& t) {
  if (t.year < 1980) return static_cast<int32_t>((1u << 21) | (1u << 16));
  uint32_t date = (static_cast<uint32_t>(t.year - 1980) << 9) | (static_cast<uint32_t>(t.month) << 5) |
                  static_cast<uint32_t>(t.day);
  uint32_t time = (static_cast<uint32_t>(t.hour) << 11) | (static_cast<uint32_t>(t.minute) << 5) |
                  static_cast<uint32_t>(t.second / 2);
  return static_cast<int32_t>((date << 16) | time);
}

}  // namespace trevosa
