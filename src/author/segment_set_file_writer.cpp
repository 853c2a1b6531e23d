/*
 * Lays a set out as one continuous byte stream and cuts it into numbered files of limited size.
 * WriteSegmentSetFiles produces the stream: the set header, the scan records of all archives, then
 * each archive's header followed by its data. SegmentFileCutter opens the next file whenever the
 * current one is full, so a record or an archive may straddle two segments. Finish must come last,
 * as it closes the final file and gives the paths in order.
 */
#include "author/segment_set_file_writer.h"

#include <algorithm>
#include <stdexcept>

#include "author/entry_coder.h"
#include "segment/seg_format.h"

namespace trevosa::author {

SegmentFileCutter::SegmentFileCutter(FileSystem& files, String dir, String base_name, uint64_t seg_size)
    : files_(files), dir_(std::move(dir)), base_name_(std::move(base_name)) {
  if (seg_size <= seg::kSegIdHeaderSize) throw std::invalid_argument("a segment must hold more than its 8-byte header");
  // The limit counts the header of each file: with seg_size 1000 and 8 bytes of header, 2000 bytes
  // of stream fill segments with 992, 992 and 16.
  payload_size_ = seg_size - seg::kSegIdHeaderSize;
}

void SegmentFileCutter::NextSegment() {
  // Segment numbers start at 1 and are held in 16 bits, so 65535 files is the most a set can have.
  if (paths_.size() >= 0xFFFF) throw std::invalid_argument("too many segments for one set");
  const auto number = static_cast<uint16_t>(paths_.size() + 1);
  String path = seg::SegmentFilePath(dir_, seg::SegmentFileName(base_name_, "", number));
  // Closes the full segment before the next is created, so no two are open at once.
  segment_.reset();
  segment_ = files_.CreateFile(path, FileShare::Exclusive);
  WriteAll(*segment_, SegIdHeaderBytes(number));
  paths_.push_back(path);
  room_ = payload_size_;
}

void SegmentFileCutter::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A segment is opened only when a byte is waiting for it, so a stream that ends exactly on a
    // boundary leaves no empty file behind.
    if (!segment_ || room_ == 0) NextSegment();
    size_t piece = static_cast<size_t>(std::min<uint64_t>(room_, bytes.size()));
    WriteAll(*segment_, bytes.substr(0, piece));
    room_ -= piece;
    bytes.remove_prefix(piece);
  }
}

void SegmentFileCutter::CopyFrom(File& source, uint64_t count) {
  while (count > 0) {
    if (!segment_ || room_ == 0) NextSegment();
    uint64_t piece = std::min(room_, count);
    CopyBytes(source, *segment_, piece);
    room_ -= piece;
    count -= piece;
  }
}

std::vector<String> SegmentFileCutter::Finish() {
  // A set without any bytes still gets one segment, holding just its header.
  if (paths_.empty()) NextSegment();
  segment_.reset();
  return paths_;
}

std::vector<String> WriteSegmentSetFiles(FileSystem& files, const String& dir, const String& base_name,
                                         uint64_t seg_size, const std::vector<ArchiveInFile>& archives) {
  if (archives.size() > 0xFFFF) throw std::invalid_argument("too many archives for one set");
  SegmentFileCutter cutter(files, dir, base_name, seg_size);
  cutter.Write(SegmentHeaderBytes(static_cast<uint16_t>(archives.size()), 0));
  for (const auto& archive : archives) cutter.Write(ScanRecordBytes(archive.scan));
  for (size_t k = 0; k < archives.size(); ++k) {
    // The archive header stores the size as a signed 32-bit number, which sets this limit.
    if (archives[k].data_size > 0x7FFFFFFF) throw std::invalid_argument("archive too large for a set");
    cutter.Write(ArchiveHeaderBytes(static_cast<uint16_t>(k), static_cast<int32_t>(archives[k].data_size)));
    auto data = files.OpenFile(archives[k].data_path, FileAccess::Read, FileShare::DenyWrite);
    cutter.CopyFrom(*data, archives[k].data_size);
  }
  return cutter.Finish();
}

// Works on the real folder through std::filesystem, not through a FileSystem, and throws if the
// folder cannot be read.
void RemoveSegmentFiles(const std::filesystem::path& dir, const String& base_name) {
  const String prefix = LowerCaseAZ(base_name) + ".";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const String name = entry.path().filename().string();
    const String lower = LowerCaseAZ(name);
    // At least one character must follow the dot, and all of them must be digits: for "disk",
    // "DISK.001" goes while "disk.001.bak" and "disk." stay.
    bool segment = lower.size() > prefix.size() && StartsWith(lower, prefix) &&
                   lower.find_first_not_of("0123456789", prefix.size()) == String::npos;
    if (segment && entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
}

}  // namespace trevosa::author
