// The archive container: archive header, entry headers, method ids and checksums.
//
// An archive is a 21-byte archive header followed by its entries back to back; each entry is
// a 25-byte entry header, the entry's name and the entry's coded data. Integers are
// little-endian; there is no index, trailer or end marker.
#pragma once

#include <cstdint>
#include <optional>

#include "base/string_list.h"
#include "base/text.h"

namespace trevosa {

class File;

// The ordinal is the method byte of an entry.
enum TCompressionMethod : uint8_t { coNone = 0, coRLE = 1, coLZH = 2, coCustom = 3, coLZH5 = 4 };

// What a file-name check is asked for; expansion passes pmExpand (ordinal 1).
enum TCProcessMode : uint8_t { pmCompress = 0, pmExpand = 1 };

inline constexpr char kArchiveSignature[5] = {'Q', 'V', 'A', 'R', 0x1A};
inline constexpr int kArchiveHeaderSize = 21;
inline constexpr int kEntryHeaderSize = 25;
inline constexpr uint8_t kArchiveTypeMulti = 1;  // caMulti
inline constexpr int32_t kLockScrambled = 2;     // a locked entry whose data is also scrambled

// "NON", "RLE", "LZH", "CUS", "LH5" by ordinal.
const char* MethodIdOf(TCompressionMethod method);

struct ArchiveHeader {
  String method_id;         // 3 characters
  int32_t total_size = 0;   // sum of the entries' expanded sizes
  uint8_t archive_type = kArchiveTypeMulti;
  int32_t archive_lock = 0;
};

struct EntryHeader {
  int16_t name_length = 0;
  int32_t file_date = 0;    // MS-DOS date (high word) and time (low word), local time
  int16_t attributes = 0;
  int32_t expanded_size = 0;
  int32_t stored_size = 0;
  uint8_t method = coNone;
  int32_t checksum = 0;
  int32_t lock = 0;         // > 0: locked; exactly 2: scrambled with the key as well
  String name;              // "\" separated
  int64_t header_position = 0;  // stream position of the first header byte
};

// Byte images of the two headers (for writers; readers go through TCompress).
String EncodeArchiveHeader(const ArchiveHeader& header);
String EncodeEntryHeader(const EntryHeader& header);  // header bytes plus the name

// Decodes the 21 archive-header bytes without testing them.
ArchiveHeader DecodeArchiveHeader(const uint8_t* bytes);
// Decodes the 25 entry-header bytes (no name).
EntryHeader DecodeEntryHeader(const uint8_t* bytes);

// Sum of the bytes, each 0..255, in a 32-bit integer that wraps around.
int32_t ByteSum(const void* data, size_t size, int32_t start = 0);

// What a listing yields per entry.
class TCompressedFileInfo : public ListObject {
 public:
  int32_t FileDate = 0;
  uint16_t Attributes = 0;
  int32_t ExpandedSize = 0;
  int32_t StoredSize = 0;
  TCompressionMethod Method = coNone;
  int32_t Checksum = 0;
  int32_t HeaderPosition = 0;
  bool Locked = false;
};

}  // namespace trevosa
