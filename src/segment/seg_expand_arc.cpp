// Expanding one archive of the set: find its header in the stream, copy its data into the
// temp archive, and let the base component write the selected files.
#include "segment/seg_compress.h"

#include <algorithm>

#include "platform/file_system.h"

namespace trevosa {

std::unique_ptr<File> TSegCompress::CreateTempArchive() {
  temp_archive_path_ = seg_tmp_dir_ + "\\" + seg_base_name_ + ".$A$";
  if (Files().FileExists(temp_archive_path_)) Files().DeleteFile(temp_archive_path_);
  try {
    return Files().CreateFile(temp_archive_path_, FileShare::Exclusive);
  } catch (const Exception&) {
    throw ESegError(seg_message::kStreamOpenFailed);
  }
}

// Copies count bytes of the logical stream into a new temp archive and closes it; on an error
// the temp archive is closed and deleted. Progress is reported for archive data only.
void TSegCompress::WriteTempArchive(int64_t count, bool report_progress) {
  auto temp = CreateTempArchive();
  const int64_t total = count;
  try {
    while (count > 0) {
      std::fill(buffer_.begin(), buffer_.end(), 0);
      size_t n = static_cast<size_t>(std::min<int64_t>(seg::kWorkBufferSize, count));
      ReadSegmented(buffer_.data(), static_cast<int64_t>(n));
      if (temp->Write(buffer_.data(), n) != n)
        throw EWriteError("Unable to write to " + temp_archive_path_, OsError::DiskFull);
      count -= static_cast<int64_t>(n);
      if (report_progress && OnSegShowProgress) OnSegShowProgress(static_cast<int>((total - count) * 100 / total));
    }
  } catch (...) {
    temp.reset();
    Files().DeleteFile(temp_archive_path_);
    throw;
  }
}

void TSegCompress::DiscardSegmented(int64_t count) {
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<int64_t>(seg::kWorkBufferSize, count));
    ReadSegmented(buffer_.data(), static_cast<int64_t>(n));
    count -= static_cast<int64_t>(n);
  }
}

// Reads archive headers until the one of archive sequence, passing over the data of the
// archives before it (those the owner removed from the list).
TSegArcHeader TSegCompress::FindArchiveHeader(uint16_t sequence) {
  for (;;) {
    unsigned char bytes[seg::kArchiveHeaderSize] = {};
    ReadSegmented(bytes, sizeof bytes);
    TSegArcHeader header = TSegArcHeader::Parse(bytes);
    if (!header.HasValidId()) throw ESegError(seg_message::kInvalidArchiveId);
    if (header.Sequence > sequence) throw ESegError(seg_message::kInvalidSequence);
    if (header.Sequence == sequence) return header;
    DiscardSegmented(header.Size);
  }
}

void TSegCompress::ExpandSegArc(TSegArc& arc) {
  TSegArcHeader header = FindArchiveHeader(arc.Sequence);
  struct DeleteTemp {
    TSegCompress& self;
    ~DeleteTemp() { self.Files().DeleteFile(self.temp_archive_path_); }
  };
  WriteTempArchive(header.Size, true);
  DeleteTemp delete_temp{*this};

  // A ":" past the drive letter would make the directory its own parent while directories
  // are created, which never ends.
  if (arc.Directory.find(':', 2) != String::npos) throw ESegError(seg_message::kInvalidTemplateDirectory);
  MakeDirectories = true;
  SetTargetPath(arc.Directory);
  ExpandArchiveFile(temp_archive_path_, &arc.FileList);
  if (OnSegAfterArchive) OnSegAfterArchive(header, arc.Template);
}

}  // namespace trevosa
