/*
 * Builds the bytes of a segment set in memory and writes them to files. BuildLogicalStream joins
 * the headers, scan records and archives into one string; CutBySegmentSize works out the payload
 * lengths, and CutAtPayloadSizes cuts the string and puts an ID header before each piece. The cut
 * takes no notice of record borders, so a header or an archive can run across two segments.
 * WriteSegmentFiles takes the pieces in order and numbers the files from their positions.
 */
#include "author/segment_writer.h"

#include <algorithm>
#include <stdexcept>

#include "segment/seg_format.h"

namespace trevosa::author {

namespace {

// Fills the whole header with zeros first, so bytes that no later step sets are written as 0. The
// tag must not be longer than size, because the copy does not check it.
String Tagged(std::string_view tag, size_t size) {
  String bytes(size, '\0');
  std::copy(tag.begin(), tag.end(), bytes.begin());
  return bytes;
}

// The pointer leads into the string's own buffer and is good only until the string is resized.
unsigned char* At(String& bytes, size_t offset) {
  return reinterpret_cast<unsigned char*>(bytes.data()) + offset;
}

}  // namespace

String SegIdHeaderBytes(uint16_t seg_number) {
  String bytes = Tagged(seg::kSegIdTag, seg::kSegIdHeaderSize);
  seg::PutU16(At(bytes, 6), seg_number);
  return bytes;
}

String SegmentHeaderBytes(uint16_t arc_count, uint8_t options) {
  String bytes = Tagged(seg::kSegmentHeaderTag, seg::kSegmentHeaderSize);
  seg::PutU16(At(bytes, 6), arc_count);
  bytes[8] = static_cast<char>(options);
  return bytes;
}

String ScanRecordBytes(const SegmentArchive& archive) {
  // Checked before the length is narrowed to the 16-bit field below.
  if (archive.template_text.size() > seg::kMaxTextLength)
    throw std::invalid_argument("template longer than " + std::to_string(seg::kMaxTextLength) + " bytes");
  String bytes = Tagged(seg::kScanTag, seg::kScanHeaderSize);
  seg::PutU16(At(bytes, 6), static_cast<uint16_t>(archive.template_text.size()));
  bytes[8] = static_cast<char>(archive.options);
  seg::PutI32(At(bytes, 9), archive.record_length);
  seg::PutI32(At(bytes, 13), static_cast<int32_t>(archive.list_archive.size()));
  // The two variable parts follow in the order of their length fields; an empty list archive has
  // length 0 and adds nothing.
  return bytes + archive.template_text + archive.list_archive;
}

String ArchiveHeaderBytes(uint16_t sequence, int32_t size) {
  String bytes = Tagged(seg::kArchiveTag, seg::kArchiveHeaderSize);
  // Bytes 8 to 11 are left at 0.
  seg::PutU16(At(bytes, 6), sequence);
  seg::PutI32(At(bytes, 12), size);
  return bytes;
}

String BuildLogicalStream(const std::vector<SegmentArchive>& archives, uint8_t options) {
  // The segment header holds the archive count in 16 bits.
  if (archives.size() > 0xFFFF) throw std::invalid_argument("too many archives for one set");
  String stream = SegmentHeaderBytes(static_cast<uint16_t>(archives.size()), options);
  for (const auto& archive : archives) stream += ScanRecordBytes(archive);
  for (size_t k = 0; k < archives.size(); ++k) {
    const String& data = archives[k].data;
    if (data.size() > 0x7FFFFFFF) throw std::invalid_argument("archive too large for a set");
    // Sequence numbers start at 0, while segment numbers start at 1.
    stream += ArchiveHeaderBytes(static_cast<uint16_t>(k), static_cast<int32_t>(data.size()));
    stream += data;
  }
  return stream;
}

String BuildListFile(const std::vector<String>& names, int32_t record_length, char pad) {
  if (record_length < 1) throw std::invalid_argument("record length must be at least 1");
  String list;
  for (const auto& name : names) {
    if (name.size() > static_cast<size_t>(record_length))
      throw std::invalid_argument("name longer than a list record: " + name);
    list += name;
    // With record_length 5, "ab" gets three pads and "abcde" none, so record k starts at k *
    // record_length.
    list.append(static_cast<size_t>(record_length) - name.size(), pad);
  }
  return list;
}

int32_t ListRecordLengthFor(const std::vector<String>& names) {
  // Starting at 1 keeps the result acceptable to BuildListFile when there are no names or only
  // empty ones.
  size_t longest = 1;
  for (const auto& name : names) longest = std::max(longest, name.size());
  return static_cast<int32_t>(longest);
}

std::vector<String> CutAtPayloadSizes(std::string_view logical, const std::vector<size_t>& payloads) {
  std::vector<String> segments;
  size_t offset = 0;
  auto add = [&](size_t count) {
    // Limits a payload to what is left: 10 bytes with payloads 4 and 8 give 4, 6 and a last
    // segment of its header alone.
    count = std::min(count, logical.size() - offset);
    segments.push_back(SegIdHeaderBytes(static_cast<uint16_t>(segments.size() + 1)) +
                       String(logical.substr(offset, count)));
    offset += count;
  };
  for (size_t payload : payloads) add(payload);
  add(logical.size() - offset);
  return segments;
}

std::vector<String> CutBySegmentSize(std::string_view logical, size_t seg_size) {
  if (seg_size <= seg::kSegIdHeaderSize)
    throw std::invalid_argument("a segment must hold more than its 8-byte header");
  size_t payload = seg_size - seg::kSegIdHeaderSize;
  // Rounds up: a seg_size of 18 leaves a payload of 10, so 25 bytes need (25 + 9) / 10 = 3
  // segments. An empty stream still gets one segment.
  size_t count = logical.empty() ? 1 : (logical.size() + payload - 1) / payload;
  if (count > 0xFFFF) throw std::invalid_argument("too many segments for one set");
  // One entry fewer than the count, because CutAtPayloadSizes adds the last segment itself.
  std::vector<size_t> payloads(count - 1, payload);
  return CutAtPayloadSizes(logical, payloads);
}

std::vector<String> WriteSegmentFiles(FileSystem& files, const String& dir, const String& base_name,
                                      const std::vector<String>& segments) {
  std::vector<String> paths;
  for (size_t i = 0; i < segments.size(); ++i) {
    String path = seg::SegmentFilePath(dir, seg::SegmentFileName(base_name, "", static_cast<unsigned>(i + 1)));
    files.WriteWholeFile(path, segments[i]);
    paths.push_back(path);
  }
  return paths;
}

}  // namespace trevosa::author
