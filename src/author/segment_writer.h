// Writing segment sets: the logical stream of archives with their templates and list
// archives, cut into numbered segment files.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"

namespace trevosa::author {

// One archive of a set, with what the reader needs to place and select its files.
struct SegmentArchive {
  String template_text;       // e.g. "c:\myapp\*.*"; its directory is where the files go
  uint8_t options = 0;
  int32_t record_length = 0;  // length of one list-file record
  String list_archive;        // an archive holding the list file; empty: no list
  String data;                // the archive itself
};

String SegIdHeaderBytes(uint16_t seg_number);
String SegmentHeaderBytes(uint16_t arc_count, uint8_t options);
String ScanRecordBytes(const SegmentArchive& archive);
String ArchiveHeaderBytes(uint16_t sequence, int32_t size);

// Segment header, every scan record, then every archive with its header.
String BuildLogicalStream(const std::vector<SegmentArchive>& archives, uint8_t options = 0);

// A list file of fixed-length records, each name padded with pad (' ' or '\0').
// Throws std::invalid_argument when a name does not fit its record.
String BuildListFile(const std::vector<String>& names, int32_t record_length, char pad = ' ');
// The smallest record length that holds every name (at least 1).
int32_t ListRecordLengthFor(const std::vector<String>& names);

// Cuts a logical stream into segment files (each with its ID header): the first segments
// carry the given payload lengths in turn, the last one the rest (possibly nothing).
std::vector<String> CutAtPayloadSizes(std::string_view logical, const std::vector<size_t>& payloads);
// Cuts a logical stream into segment files of at most seg_size bytes each (seg_size >= 9).
std::vector<String> CutBySegmentSize(std::string_view logical, size_t seg_size);

// Writes the segments as dir\base.001, dir\base.002, ...; gives the paths written.
std::vector<String> WriteSegmentFiles(FileSystem& files, const String& dir, const String& base_name,
                                      const std::vector<String>& segments);

// The capacity of a segment file when none is given.
inline constexpr size_t kDefaultSegSize = 1440000;

}  // namespace trevosa::author
