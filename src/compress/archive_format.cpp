/*
 * Turns the archive's two fixed-size headers into bytes and back, names the built-in methods and
 * sums data for the checksum test. Encoders and decoders share the integer helpers but each spell
 * out the layout, so a field moved in one must be moved in the other. The decoders test nothing:
 * the caller supplies a full 21 or 25 bytes and judges the values.
 */
#include "compress/archive_format.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trevosa {
namespace {

// Takes the low width bytes, least significant first: 0x1234 with width 2 gives 34 12. GetInt
// rebuilds the value from the last byte down.
void PutInt(String& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetInt(const uint8_t* p, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

const char* MethodIdOf(TCompressionMethod method) {
  static const char* const kIds[] = {"NON", "RLE", "LZH", "CUS", "LH5"};
  return method <= coLZH5 ? kIds[method] : "";
}

String EncodeArchiveHeader(const ArchiveHeader& header) {
  String out(kArchiveSignature, sizeof kArchiveSignature);
  String id = header.method_id;
  // The id must fill exactly three bytes, padded or cut, or each later field would shift.
  id.resize(3, ' ');
  out += id;
  PutInt(out, static_cast<uint32_t>(header.total_size), 4);
  out.push_back(static_cast<char>(header.archive_type));
  // Bytes 13 to 16 are written as zero and passed over by DecodeArchiveHeader.
  PutInt(out, 0, 4);
  PutInt(out, static_cast<uint32_t>(header.archive_lock), 4);
  return out;
}

String EncodeEntryHeader(const EntryHeader& header) {
  String out;
  // The length comes from name_length, not from name, so the caller must keep the two alike or a
  // reader would look for the coded data in the wrong place.
  PutInt(out, static_cast<uint16_t>(header.name_length), 2);
  PutInt(out, static_cast<uint32_t>(header.file_date), 4);
  PutInt(out, static_cast<uint16_t>(header.attributes), 2);
  PutInt(out, static_cast<uint32_t>(header.expanded_size), 4);
  PutInt(out, static_cast<uint32_t>(header.stored_size), 4);
  out.push_back(static_cast<char>(header.method));
  PutInt(out, static_cast<uint32_t>(header.checksum), 4);
  PutInt(out, static_cast<uint32_t>(header.lock), 4);
  return out + header.name;
}

ArchiveHeader DecodeArchiveHeader(const uint8_t* bytes) {
  ArchiveHeader h;
  h.method_id.assign(reinterpret_cast<const char*>(bytes + 5), 3);
  h.total_size = static_cast<int32_t>(GetInt(bytes + 8, 4));
  h.archive_type = bytes[12];
  h.archive_lock = static_cast<int32_t>(GetInt(bytes + 17, 4));
  return h;
}

EntryHeader DecodeEntryHeader(const uint8_t* bytes) {
  EntryHeader h;
  h.name_length = static_cast<int16_t>(GetInt(bytes, 2));
  h.file_date = static_cast<int32_t>(GetInt(bytes + 2, 4));
  h.attributes = static_cast<int16_t>(GetInt(bytes + 6, 2));
  h.expanded_size = static_cast<int32_t>(GetInt(bytes + 8, 4));
  h.stored_size = static_cast<int32_t>(GetInt(bytes + 12, 4));
  h.method = bytes[16];
  h.checksum = static_cast<int32_t>(GetInt(bytes + 17, 4));
  h.lock = static_cast<int32_t>(GetInt(bytes + 21, 4));
  return h;
}

// Sixteen bytes a step with SSE2, else eight: two bytes per 16-bit lane and step, folded
// into the total every 128 steps, before a lane could overflow. The expansion sums every
// byte it writes, so this runs on the hot path.
int32_t ByteSum(const void* data, size_t size, int32_t start) {
  constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t sum = static_cast<uint32_t>(start);
  size_t i = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16)
    acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), _mm_setzero_si128()));
  // Each 64-bit half holds a partial sum; the low 32 bits are enough because the result wraps
  // anyway.
  sum += static_cast<uint32_t>(_mm_cvtsi128_si32(acc)) + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
#endif
  while (i + 8 <= size) {
    uint64_t lanes = 0;
    for (int step = 0; step < 128 && i + 8 <= size; ++step, i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      // A step adds at most 2 * 255 = 510 to a lane, so 128 steps reach 65280, still below 65536.
      lanes += (w & kLow) + ((w >> 8) & kLow);
    }
    sum += static_cast<uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
  }
  for (; i < size; ++i) sum += p[i];
  return static_cast<int32_t>(sum);
}

}  // namespace trevosa
