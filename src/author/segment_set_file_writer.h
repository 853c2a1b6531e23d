// Writes a segment set straight to its files: the archives come from files of their own and
// the logical stream is cut into segments as it is written, so memory stays bounded whatever
// the size of the set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "author/segment_writer.h"
#include "platform/file_system.h"

namespace trevosa::author {

// Cuts the logical stream into dir\base.001, dir\base.002, ..., each at most seg_size bytes
// with its 8-byte ID header; every segment but the last is full.
class SegmentFileCutter {
 public:
  SegmentFileCutter(FileSystem& files, String dir, String base_name, uint64_t seg_size);
  void Write(std::string_view bytes);
  void CopyFrom(File& source, uint64_t count);
  // Closes the last segment (writes segment 1 with its header alone when nothing was written);
  // gives the paths written.
  std::vector<String> Finish();

 private:
  void NextSegment();
  FileSystem& files_;
  String dir_, base_name_;
  uint64_t payload_size_;
  uint64_t room_ = 0;  // payload bytes the open segment still takes
  std::unique_ptr<File> segment_;
  std::vector<String> paths_;
};

// An archive of a set whose data lies in a file of its own.
struct ArchiveInFile {
  SegmentArchive scan;  // template, options, record length and list archive; data stays empty
  String data_path;
  uint64_t data_size = 0;
};

// Segment header, every scan record, then every archive with its header; gives the paths of
// the segment files. Throws std::invalid_argument for what the format cannot hold.
std::vector<String> WriteSegmentSetFiles(FileSystem& files, const String& dir, const String& base_name,
                                         uint64_t seg_size, const std::vector<ArchiveInFile>& archives);

// Removes the segment files base.<digits> of an earlier set from a host folder: left beside a
// new set they would only confuse its reader.
void RemoveSegmentFiles(const std::filesystem::path& dir, const String& base_name);

}  // namespace trevosa::author
