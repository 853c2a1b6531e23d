// TCompress: lists archives and expands their entries into files.
//
// Every file goes through the FileSystem given to the constructor, so the same component
// expands into a simulated machine or onto a real disk. Steps of the expansion are public so
// that components built on this one (the segmented reader) can reuse them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/string_list.h"
#include "base/text.h"
#include "compress/archive_format.h"
#include "compress/codec_engine.h"
#include "compress/compress_errors.h"

namespace trevosa {

class File;
class FileSystem;

// Sees each output path; may change it, set it empty to skip the entry, or "*" to stop.
using TFilenameCheckEvent = std::function<void(String& filepath, TCProcessMode mode)>;
// Decodes a custom-coded entry: reads exactly Sourcesize bytes from source, writes dest,
// sets checksum to the value the entry's Checksum is tested against.
using TExpandEvent = std::function<void(File& dest, File& source, int32_t Sourcesize, int32_t Destsize,
                                        const String& CompressID, int32_t& checksum)>;
// Accepts a method id that is not built in; the archive then counts as custom coded.
using TRecognizeEvent = std::function<void(const String& CompressID, bool& recognized)>;
// The coding side of custom coding; kept with the component, never called while expanding.
using TCompressEvent = std::function<void(File& dest, File& source, String& CompressID,
                                          int32_t& Outputsize, int32_t& checksum)>;

class TCompress {
 public:
  explicit TCompress(FileSystem& files);
  virtual ~TCompress();
  TCompress(const TCompress&) = delete;
  TCompress& operator=(const TCompress&) = delete;

  // Events.
  TCompressEvent OnCompress;
  TExpandEvent OnExpand;
  TFilenameCheckEvent OnCheckFile;
  TRecognizeEvent OnRecognize;
  TShowProgressEvent OnShowProgress;

  // Directory put before stored names; when not empty it always ends in "\".
  const String& TargetPath() const { return target_path_; }
  void SetTargetPath(const String& value);
  bool MakeDirectories = false;        // create missing directories of an output path
  bool ExceptionOnFileError = false;   // an output file that cannot be created: raise, or skip
  int32_t Key = 0;                     // key of locked entries; 0 means no key
  bool CheckSpaceBeforeExpand = false; // test the free disk space before each entry

  // Appends one line (the stored name) with a TCompressedFileInfo per entry. Archives of
  // fewer than 46 bytes list as empty.
  void ListArchiveFile(const String& ArchiveFileName, TStringList& FileList);
  void ListArchiveStream(File& Stream, TStringList& FileList);

  // Expands every entry, or those whose stored names are in Selection (compared without regard
  // to case). Afterwards Selection holds the output paths written, in archive order.
  void ExpandArchiveFile(const String& ArchiveFileName, TStringList* Selection = nullptr);
  void ExpandArchiveStream(File& Stream, TStringList* Selection = nullptr);
  // The output files the last expansion created, in archive order; one it broke off in
  // part-way (and kept) included.
  const TStringList& OutputFiles() const { return output_files_; }

  // Decodes every entry and tests its checksum and key, as expanding would, writing nothing.
  // Gives the number of entries tested; raises what expanding them would raise.
  int TestArchiveFile(const String& ArchiveFileName);
  int TestArchiveStream(File& Stream);

  // ---- Steps of the operations above ----

  // Reads and tests the archive header at the stream's position. With fewer than 21 bytes
  // left nothing is read and the archive counts as empty (total size 0).
  ArchiveHeader ReadArchiveHeader(File& stream);
  // The next entry header and name, or nothing at the end of the archive (a short header or
  // name). Leaves the stream at the entry's coded data.
  std::optional<EntryHeader> ReadEntryHeader(File& stream);
  // Built-in ids first, then OnRecognize; raises EUnrecognizedCompressionMethod.
  TCompressionMethod MethodFromId(const String& id);
  // Decodes one entry into output, then tests its checksum and key.
  void ExpandEntry(File& output, File& archive, const EntryHeader& entry, const String& method_id);
  // Runs the entry's decoder through the engine; gives the byte sum of the output.
  int32_t RunCodec(File& dest, File& source, bool scrambled, uint8_t method, int32_t ExpandedSize,
                   int32_t StoredSize);
  static bool NameInList(const TStringList& list, const String& name);
  // Free bytes for a file at path (an existing file's bytes count as free), capped at 2^31-1.
  int32_t FreeSpaceFor(const String& path);
  // Free bytes of drive (1 = A, 0 = the current drive), as single precision; -1 when unknown.
  float DriveFreeSpace(int drive);
  // Creates path and its missing parents; raises EInOutError when one cannot be created.
  void ForceDirectory(const String& path);
  // Raises EUnsafeFileName for a stored name with a ".." component, a drive, a network path,
  // an alternate data stream or a device name (CON, NUL, COM1, ...).
  static void CheckStoredName(const String& name);

  FileSystem& Files() { return files_; }
  TCompThreadSafety& ThreadSafety() { return *safety_; }

 protected:
  // Expands the entry whose header was just read, adding its output file to OutputFiles();
  // gives false when it was skipped without counting toward the archive's total, true
  // otherwise. Sets stop to end the expansion.
  bool ExpandOneEntry(File& stream, const EntryHeader& entry, const String& method_id, bool& stop);
  // Moves the stream to the end of the entry's coded data.
  void SkipEntryData(File& stream, const EntryHeader& entry);
  // Reads the archive header, then gives each entry header to visit until the entries that
  // counted (visit gives true) reach the archive's total, or visit sets stop. visit leaves the
  // stream at the end of the entry's coded data.
  void WalkEntries(File& stream, const std::function<bool(const EntryHeader&, const String&, bool&)>& visit);

 private:
  FileSystem& files_;
  String target_path_;
  TStringList output_files_;
  std::unique_ptr<TCompThreadSafety> safety_;
};

}  // namespace trevosa
