// Layout of a segment set: the segment files' names and the headers of the logical stream.
// All numbers are little-endian; fields follow one another without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace trevosa::seg {

// Every read of the logical stream, and every text read from it, goes through a buffer
// of this size; template and record lengths therefore stay below it.
inline constexpr size_t kWorkBufferSize = 8192;
inline constexpr size_t kMaxTextLength = kWorkBufferSize - 1;

// Segment ID header: the first bytes of every segment file.
//   0 "SSeg" | 4 unused(2) | 6 SegNumber u16
inline constexpr size_t kSegIdHeaderSize = 8;
// Segment header, at the start of the logical stream.
//   0 "SHdr" | 4 unused(2) | 6 ArcCount u16 | 8 Options u8 | 9 unused(12)
inline constexpr size_t kSegmentHeaderSize = 21;
// Scan header, one per archive, followed by the template text and the list archive.
//   0 "Scan" | 4 unused(2) | 6 TemplateLength u16 | 8 Options u8 | 9 RecordLength i32 | 13 ListSize i32
inline constexpr size_t kScanHeaderSize = 17;
// Archive header, before each archive's data.
//   0 "SArc" | 4 unused(2) | 6 Sequence u16 | 8 unused(4) | 12 Size i32
inline constexpr size_t kArchiveHeaderSize = 16;

inline constexpr std::string_view kSegIdTag = "SSeg";
inline constexpr std::string_view kSegmentHeaderTag = "SHdr";
inline constexpr std::string_view kScanTag = "Scan";
inline constexpr std::string_view kArchiveTag = "SArc";

uint16_t GetU16(const unsigned char* p);
int32_t GetI32(const unsigned char* p);
void PutU16(unsigned char* p, uint16_t value);
void PutI32(unsigned char* p, int32_t value);
bool HasTag(const unsigned char* p, std::string_view tag);

struct SegIdHeader {
  bool valid = false;  // at least 8 bytes and the tag "SSeg"
  uint16_t seg_number = 0;
};
SegIdHeader ParseSegIdHeader(const unsigned char* bytes, size_t count);

struct SegmentHeader {
  bool valid = false;
  uint16_t arc_count = 0;
  uint8_t options = 0;
};
SegmentHeader ParseSegmentHeader(const unsigned char (&bytes)[kSegmentHeaderSize]);

struct ScanHeader {
  bool valid = false;
  uint16_t template_length = 0;
  uint8_t options = 0;
  int32_t record_length = 0;
  int32_t list_size = 0;
};
ScanHeader ParseScanHeader(const unsigned char (&bytes)[kScanHeaderSize]);

// A segment's file name: base + "." + the number padded to three digits, or base + "." + ext
// when ext is not empty (every disk then holds a file of the same name).
String SegmentFileName(const String& base_name, const String& ext, unsigned number);
// dir with one trailing backslash removed, "\", then the file name.
String SegmentFilePath(const String& dir, const String& file_name);
// The text of a buffer up to its first NUL byte.
String TextUpToNul(const char* bytes, size_t count);
// A list record's name: the text up to the first NUL, without trailing spaces.
String ListRecordText(const char* bytes, size_t count);

}  // namespace trevosa::seg
