/*
 * Walks an archive front to back, turning each member header into a record and hopping over the
 * coded data to the next one. ReadLhaMembers takes its multi-byte fields through Get, which checks
 * bounds, and leaves the chains of extended headers to SkipExtendedHeaders. The coded data is not
 * copied: each member views the caller's bytes, which must outlive the result.
 */
#include "author/lha_reader.h"

#include "base/exceptions.h"

namespace trevosa::author {
namespace {

// Reads little-endian by starting at the last byte: 0x34 0x12 with width 2 gives 0x1234.
uint32_t Get(std::string_view s, size_t at, int width) {
  if (at + static_cast<size_t>(width) > s.size()) throw Exception("Bad LHA archive: header runs past the end");
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// Extended headers: each starts (level 2) or ends (level 1) with the size of the next one.
// Gives the total size of the chain that starts with `size` at `at`, and picks up a file name.
size_t SkipExtendedHeaders(std::string_view s, size_t at, uint32_t size, String* name) {
  size_t total = 0;
  while (size != 0) {
    // The least size is 3, one type byte and the two bytes of the next size. A size of 8 with type
    // 1 thus holds a name of 5 bytes.
    if (size < 3 || at + size > s.size()) throw Exception("Bad LHA archive: extended header");
    if (static_cast<uint8_t>(s[at]) == 0x01 && name) name->assign(s.substr(at + 1, size - 3));
    total += size;
    uint32_t next = Get(s, at + size - 2, 2);
    at += size;
    size = next;
  }
  return total;
}

}  // namespace

std::vector<LhaMember> ReadLhaMembers(std::string_view s) {
  std::vector<LhaMember> members;
  size_t at = 0;
  // A zero where a header would begin ends the archive, as does the end of the bytes.
  while (at < s.size() && s[at] != 0) {
    LhaMember m;
    m.method = String(s.substr(at + 2, 5));
    uint32_t packed = Get(s, at + 7, 4);
    m.original_size = static_cast<int32_t>(Get(s, at + 11, 4));
    int level = static_cast<uint8_t>(Get(s, at + 20, 1));
    size_t data_at = 0;
    if (level == 0 || level == 1) {
      size_t header_size = static_cast<uint8_t>(s[at]) + 2u;
      size_t name_length = Get(s, at + 21, 1);
      m.name = String(s.substr(at + 22, name_length));
      m.crc16 = static_cast<uint16_t>(Get(s, at + 22 + name_length, 2));
      data_at = at + header_size;
      if (level == 1) {
        // At level 1 the packed size also counts the extended headers, so they are taken off it to
        // leave the coded bytes alone: 100 packed with 20 of headers leaves 80.
        size_t ext = SkipExtendedHeaders(s, data_at, Get(s, data_at - 2, 2), nullptr);
        if (ext > packed) throw Exception("Bad LHA archive: extended headers exceed the packed size");
        data_at += ext;
        packed -= static_cast<uint32_t>(ext);
      }
    } else if (level == 2) {
      size_t header_size = Get(s, at, 2);
      m.crc16 = static_cast<uint16_t>(Get(s, at + 21, 2));
      // The total is dropped here because the level 2 header size already covers the chain.
      SkipExtendedHeaders(s, at + 26, Get(s, at + 24, 2), &m.name);
      data_at = at + header_size;
    } else {
      throw Exception("Bad LHA archive: header level " + std::to_string(level));
    }
    if (data_at + packed > s.size()) throw Exception("Bad LHA archive: member data runs past the end");
    m.coded = s.substr(data_at, packed);
    members.push_back(std::move(m));
    at = data_at + packed;
  }
  return members;
}

uint16_t LhaCrc16(std::string_view data, uint16_t crc) {
  static const auto table = [] {
    struct T { uint16_t v[256]; } t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
      t.v[i] = static_cast<uint16_t>(c);
    }
    return t;
  }();
  // Passing an earlier result as crc continues the sum over data that comes in pieces.
  for (char ch : data) crc = static_cast<uint16_t>(table.v[(crc ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace trevosa::author
