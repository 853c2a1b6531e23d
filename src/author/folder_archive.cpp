/*
 * Lists a folder's files, checks that they can share an archive, and writes them as one.
 * ListFolderFiles fixes the order of the entries, ArchiveProblem checks names and sizes, and
 * WriteFolderArchive codes the entries into scratch files and hands them to an ArchiveFileWriter.
 * The limits ArchiveProblem enforces are what make the narrowing casts to 32 bits in the writing
 * lossless. ScanRecordFor separately builds a small archive that holds a list of stored names.
 */
#include "author/folder_archive.h"

#include <algorithm>
#include <limits>

#include "author/archive_file_writer.h"
#include "author/archive_writer.h"
#include "author/ordered_entry_coder.h"
#include "base/exceptions.h"
#include "compress/compress.h"
#include "compress/dos_time.h"

namespace trevosa::author {

namespace fs = std::filesystem;

namespace {

// Joins the parts with backslashes whatever separator the host uses: docs/guide/a.txt is stored as
// docs\guide\a.txt.
String StoredName(const fs::path& relative) {
  String name;
  for (const auto& part : relative) name += (name.empty() ? "" : "\\") + part.string();
  return name;
}

// Bounds each file and also their sum, at 2147483647 bytes.
constexpr uint64_t kInt32Max = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

}  // namespace

std::vector<FolderFile> ListFolderFiles(FileSystem& host, const fs::path& folder) {
  std::vector<FolderFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    FolderFile file;
    file.host_path = entry.path();
    file.stored_name = StoredName(entry.path().lexically_relative(folder));
    file.size = entry.file_size();
    // When the host gives no time, file_date keeps its default.
    if (auto time = host.GetLastWriteTime(entry.path().string())) file.file_date = LocalToDosDateTime(*time);
    files.push_back(std::move(file));
  }
  // Directory iteration has no specified order, so sorting makes the archive repeatable. Empty
  // files come first, then stored names in byte order.
  std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) {
    if ((a.size == 0) != (b.size == 0)) return a.size == 0;
    return a.stored_name < b.stored_name;
  });
  return files;
}

// Returns the first problem as a message, or an empty string when there is none. An empty list
// counts as no problem.
String ArchiveProblem(const std::vector<FolderFile>& files) {
  uint64_t total = 0;
  for (const auto& file : files) {
    try {
      TCompress::CheckStoredName(file.stored_name);
    } catch (const EUnsafeFileName&) {
      return file.host_path.string() + ": the setup program refuses this name (a drive, \"..\", a network, "
                                       "stream or device name)";
    }
    if (file.stored_name.size() > 8191) return file.host_path.string() + ": name longer than a list record holds";
    if (file.size > kInt32Max) return file.host_path.string() + ": too large for an archive (2 GiB at most)";
    total += file.size;
  }
  if (total > kInt32Max) return "the files add up to more than an archive can hold (2 GiB at most)";
  if (!files.empty() && total == 0)
    return files.back().host_path.string() + ": only empty files; an archive of them expands to nothing";
  return String();
}

uint64_t WriteFolderArchive(FileSystem& host, const std::vector<FolderFile>& files, TCompressionMethod method,
                            const String& archive_path, const String& spool_path, const ArchiveProgress& progress) {
  // Checked again here because callers may pass a list that no planning has seen; the casts below
  // depend on it.
  if (String problem = ArchiveProblem(files); !problem.empty()) throw Exception(problem);
  uint64_t total = 0;
  for (const auto& file : files) total += file.size;
  auto out = host.CreateFile(archive_path, FileShare::Exclusive);
  // One scratch file per entry under way: spool_path, then spool_path.2, .3, ... Four per
  // thread keep the threads busy while a large entry holds up the writing.
  const size_t threads = CoderThreadCount();
  std::vector<std::unique_ptr<File>> spools;
  std::vector<File*> spool_files;
  // With 2 threads, 100 files get 8 scratch files and 3 files get 3. At least one is made even for
  // an empty list, because the writer takes the first.
  for (size_t i = 0; i < std::min(4 * threads, std::max<size_t>(files.size(), 1)); ++i) {
    spools.push_back(host.CreateFile(i == 0 ? spool_path : spool_path + "." + std::to_string(i + 1), FileShare::Exclusive));
    spool_files.push_back(spools.back().get());
  }
  ArchiveFileWriter writer(*out, *spools.front(), MethodIdOf(method), static_cast<uint32_t>(total));
  auto path_of = [&](size_t j) { return files[j].host_path.string(); };
  auto open = [&](size_t j) {
    EntrySource source{host.OpenFile(path_of(j), FileAccess::Read, FileShare::DenyWrite),
                       static_cast<uint32_t>(files[j].size)};
    // The size from the listing went into the total given to the writer and is the number of bytes
    // to be coded, so a file that has since grown or shrunk must stop the archive.
    if (static_cast<uint64_t>(source.file->Size()) != files[j].size)
      throw Exception("the file changed while being archived");
    return source;
  };
  uint64_t done = 0;
  // Changes writer and done without a lock, so calls must come one at a time. Progress is counted
  // in bytes of the original files, not coded ones, and reaches total after the last entry.
  auto take = [&](size_t j, const CodedEntry& coded, File& spool) {
    EntryInfo info;
    info.name = files[j].stored_name;
    if (files[j].file_date) info.file_date = files[j].file_date;
    writer.AddCoded(info, static_cast<uint32_t>(files[j].size), method, coded, spool);
    done += files[j].size;
    if (progress) progress(done);
  };
  CodeEntriesInOrder(files.size(), method, threads, spool_files, open, take, path_of);
  writer.Finish();
  return writer.Size();
}

SegmentArchive ScanRecordFor(const String& template_text, const std::vector<String>& stored_names,
                             const String& list_name) {
  SegmentArchive scan;
  scan.template_text = template_text;
  // The list must be built with this same length, so it is worked out once and used for both the
  // record and BuildListFile.
  scan.record_length = ListRecordLengthFor(stored_names);
  ArchiveWriter list_writer(MethodIdOf(coNone));
  list_writer.AddFile({list_name}, BuildListFile(stored_names, scan.record_length), coNone);
  scan.list_archive = list_writer.Bytes();
  return scan;
}

}  // namespace trevosa::author
