// Reads the members of an LHA (.lzh) archive of header level 0, 1 or 2, so that their coded
// data (an -lh5- stream, say) can be carried into an archive of our own unchanged.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace trevosa::author {

struct LhaMember {
  String method;           // "-lh5-", "-lh0-", ...
  String name;
  int32_t original_size = 0;
  uint16_t crc16 = 0;      // CRC-16 (polynomial 0xA001, reflected) of the original bytes
  std::string_view coded;  // the coded data inside the archive bytes
};

// Every member, in order. Throws Exception("Bad LHA archive: ...") on a damaged header.
std::vector<LhaMember> ReadLhaMembers(std::string_view archive);

// The CRC-16 that LHA stores for a member's original bytes.
uint16_t LhaCrc16(std::string_view data, uint16_t crc = 0);

}  // namespace trevosa::author
