/*
 * Turns raw header bytes into plain records, and builds the names and texts a segment set uses.
 * The parsers do not throw: they report a wrong tag through the valid field, which the caller must
 * test before using the other values. Numbers are assembled byte by byte, so neither the machine's
 * byte order nor the alignment of a field matters.
 */
#include "segment/seg_format.h"

#include <cstring>

namespace trevosa::seg {

uint16_t GetU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int32_t GetI32(const unsigned char* p) {
  // Each byte is widened to unsigned first, since shifting a set top bit into a signed int's sign
  // is best avoided.
  uint32_t v = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  return static_cast<int32_t>(v);
}

void PutU16(unsigned char* p, uint16_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

void PutI32(unsigned char* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool HasTag(const unsigned char* p, std::string_view tag) {
  return std::memcmp(p, tag.data(), tag.size()) == 0;
}

SegIdHeader ParseSegIdHeader(const unsigned char* bytes, size_t count) {
  SegIdHeader h;
  // The count is tested first so that HasTag does not compare bytes a short read did not deliver.
  if (count < kSegIdHeaderSize || !HasTag(bytes, kSegIdTag)) return h;
  h.valid = true;
  h.seg_number = GetU16(bytes + 6);
  return h;
}

SegmentHeader ParseSegmentHeader(const unsigned char (&bytes)[kSegmentHeaderSize]) {
  return {HasTag(bytes, kSegmentHeaderTag), GetU16(bytes + 6), bytes[8]};
}

ScanHeader ParseScanHeader(const unsigned char (&bytes)[kScanHeaderSize]) {
  return {HasTag(bytes, kScanTag), GetU16(bytes + 6), bytes[8], GetI32(bytes + 9), GetI32(bytes + 13)};
}

String SegmentFileName(const String& base_name, const String& ext, unsigned number) {
  String name = base_name + ".";
  if (!ext.empty()) return name + ext;
  String digits = std::to_string(number);
  // Pads but does not cut: 7 gives "007" and 1000 stays "1000".
  if (digits.size() < 3) name.append(3 - digits.size(), '0');
  return name + digits;
}

String SegmentFilePath(const String& dir, const String& file_name) {
  return ExcludeTrailingBackslash(dir) + "\\" + file_name;
}

String TextUpToNul(const char* bytes, size_t count) {
  const void* nul = std::memchr(bytes, 0, count);
  return String(bytes, nul ? static_cast<const char*>(nul) - bytes : count);
}

String ListRecordText(const char* bytes, size_t count) {
  // Cutting at the NUL comes first, so that spaces just before it are trimmed too.
  String text = TextUpToNul(bytes, count);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace trevosa::seg
