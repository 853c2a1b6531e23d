// An LHA archive holding one member, with a header of level 0, 1 or 2, so that an outside
// LHA tool can check coded data of ours.
#pragma once

#include <cstdint>
#include <string_view>

#include "author/lha_reader.h"
#include "base/text.h"

namespace trevosa::test {

inline void PutLe(String& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
}

inline String LhaArchive(int level, std::string_view method, std::string_view name, std::string_view original,
                         std::string_view coded) {
  String h;
  const uint16_t crc = author::LhaCrc16(original);
  if (level == 2) {
    const uint32_t ext = 3 + static_cast<uint32_t>(name.size());  // type, name, next size
    PutLe(h, 26 + ext, 2);
    h += method;
    PutLe(h, static_cast<uint32_t>(coded.size()), 4);
    PutLe(h, static_cast<uint32_t>(original.size()), 4);
    PutLe(h, 0x5A000000, 4);  // a Unix time stamp
    h += '\x20';
    h += '\x02';
    PutLe(h, crc, 2);
    h += 'U';
    PutLe(h, ext, 2);
    h += '\x01';
    h += name;
    PutLe(h, 0, 2);
  } else {
    String body;
    body += method;
    PutLe(body, static_cast<uint32_t>(coded.size()), 4);
    PutLe(body, static_cast<uint32_t>(original.size()), 4);
    PutLe(body, 0x00210000, 4);  // MS-DOS stamp
    body += '\x20';
    body += static_cast<char>(level);
    body += static_cast<char>(name.size());
    body += name;
    PutLe(body, crc, 2);
    if (level == 1) {
      body += 'U';
      PutLe(body, 0, 2);  // no extended headers
    }
    uint8_t sum = 0;
    for (char c : body) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    h += static_cast<char>(body.size());
    h += static_cast<char>(sum);
    h += body;
  }
  return h + String(coded) + '\0';
}

}  // namespace trevosa::test
