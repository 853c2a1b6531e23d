// Archives of host folders for segment sets: listing a folder's files in the order an archive
// must hold them, and writing their archive into a file without holding it in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "author/segment_writer.h"
#include "compress/archive_format.h"
#include "platform/file_system.h"

namespace trevosa::author {

struct FolderFile {
  std::filesystem::path host_path;
  String stored_name;  // relative to the folder, "\" separated
  uint64_t size = 0;
  int32_t file_date = 0;  // MS-DOS stamp of the file's last write, local time
};

// Every regular file below folder, sorted by stored name with the empty files first: a reader
// stops once the bytes it has expanded reach the archive's total, so an empty file after the
// last non-empty one would never be written.
std::vector<FolderFile> ListFolderFiles(FileSystem& host, const std::filesystem::path& folder);

// What keeps a list of files from expanding as it stands, or empty: a stored name the archive
// reader refuses, a file or a total too large for the archive's 32-bit sizes, or empty files
// only (the archive's total would be 0 and nothing would be expanded).
String ArchiveProblem(const std::vector<FolderFile>& files);

// Called after each file with the bytes of the files done so far.
using ArchiveProgress = std::function<void(uint64_t bytes_done)>;

// Writes the archive of files (in the order given) to archive_path; spool_path is scratch
// space for one coded entry. Gives the archive's size.
uint64_t WriteFolderArchive(FileSystem& host, const std::vector<FolderFile>& files, TCompressionMethod method,
                            const String& archive_path, const String& spool_path,
                            const ArchiveProgress& progress = nullptr);

// The scan record of an archive: its template and a list archive naming every stored name,
// so that the reader expands them all. list_name is the list file's own name ("disk.lst").
SegmentArchive ScanRecordFor(const String& template_text, const std::vector<String>& stored_names,
                             const String& list_name);

}  // namespace trevosa::author
