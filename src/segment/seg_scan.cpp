// Reading a scan record: the template and the list of names to expand, which travels as an
// archive of its own holding one file of fixed-length records.
#include "segment/seg_compress.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace trevosa {

void TSegCompress::ReadScanRecord(TSegArc& arc) {
  unsigned char header_bytes[seg::kScanHeaderSize] = {};
  ReadSegmented(header_bytes, sizeof header_bytes);
  seg::ScanHeader header = seg::ParseScanHeader(header_bytes);
  if (!header.valid) throw ESegError(seg_message::kInvalidScanId);
  if (header.template_length > seg::kMaxTextLength) throw ESegError(seg_message::kInvalidScanHeader);

  std::fill(buffer_.begin(), buffer_.end(), 0);
  ReadSegmented(buffer_.data(), header.template_length);
  arc.Template = seg::TextUpToNul(buffer_.data(), header.template_length);
  arc.Directory = ExtractFilePath(arc.Template);
  arc.Options = header.options;
  arc.FileList.Clear();
  if (header.list_size <= 0) return;
  // A record must fit the work buffer, and a record of no bytes would never finish the file.
  if (header.record_length < 1 || header.record_length > static_cast<int32_t>(seg::kMaxTextLength))
    throw ESegError(seg_message::kInvalidScanHeader);

  WriteTempArchive(header.list_size, false);
  list_file_path_ = ExpandListArchive();
  ReadListFile(arc, header.record_length);
}

// Expands the temp archive into SegTmpDir and deletes it; gives the path of the first file
// written, the list file.
String TSegCompress::ExpandListArchive() {
  String saved_target = TargetPath();
  struct Restore {
    TSegCompress& self;
    String target;
    ~Restore() {
      self.SetTargetPath(target);
      self.Files().DeleteFile(self.temp_archive_path_);
    }
  } restore{*this, saved_target};

  SetTargetPath(seg_tmp_dir_ + "\\");
  TStringList written;
  ListArchiveFile(temp_archive_path_, written);
  try {
    ExpandArchiveFile(temp_archive_path_, &written);
  } catch (...) {
    // A list file of an expansion that broke off is of no use to any later run.
    for (const auto& file : OutputFiles()) Files().DeleteFile(file.text);
    throw;
  }
  // A list archive that yields no file ends here with the list's index error.
  return written.Get(0);
}

void TSegCompress::ReadListFile(TSegArc& arc, int32_t record_length) {
  std::unique_ptr<File> list;
  try {
    list = Files().OpenFile(list_file_path_, FileAccess::Read, FileShare::Exclusive);
  } catch (const Exception&) {
    Files().DeleteFile(list_file_path_);
    throw ESegError(seg_message::kStreamOpenFailed);
  }
  auto fail_read = [&] {
    list.reset();
    Files().DeleteFile(list_file_path_);
    throw ESegError(seg_message::kStreamReadFailed);
  };

  int64_t remaining = 0;
  try {
    remaining = list->Size();
  } catch (const Exception&) {
    fail_read();
  }
  while (remaining > 0) {
    std::fill(buffer_.begin(), buffer_.end(), 0);
    size_t n = static_cast<size_t>(std::min<int64_t>(record_length, remaining));
    size_t got = 0;
    try {
      got = list->Read(buffer_.data(), n);
    } catch (const Exception&) {
      fail_read();
    }
    if (got != n) fail_read();
    arc.FileList.Add(seg::ListRecordText(buffer_.data(), n));
    remaining -= static_cast<int64_t>(n);
  }
  list.reset();
  Files().DeleteFile(list_file_path_);
}

}  // namespace trevosa
