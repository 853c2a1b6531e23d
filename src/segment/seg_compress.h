// TSegCompress: expands a segment set (disk.001, disk.002, ...) into the directories named by
// each archive's template, asking the user to mount missing or wrong segments.
//
// The segments form one logical stream: a segment header, one scan record per archive
// (template text and list archive), then the archives. Each archive is copied through a
// temp archive in SegTmpDir and expanded by the base component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compress/compress.h"
#include "platform/dialogs.h"
#include "segment/seg_arc.h"
#include "segment/seg_error.h"
#include "segment/seg_owner.h"

namespace trevosa {

enum TSegMode : uint8_t { smCompress, smExpand };
enum TBuildMode : uint8_t { bmFlat, bmRecursive };

// Before every attempt to open a segment (also each retry after a message box).
using TSegBeforeEvent = std::function<void(TSegMode SegMode, const String& SegName, uint16_t SegNumber)>;
// When a segment is used up and more bytes are needed; names the segment just finished.
using TSegAfterEvent = std::function<void(TSegMode SegMode, const String& SegName, uint16_t SegNumber)>;
// Once, after all scan records are read; may remove entries (their archives are skipped).
using TSegBeforeExpandEvent = std::function<void(TSegArcList& SegArcList)>;
// After each archive's files have been written.
using TSegAfterArchiveEvent = std::function<void(const TSegArcHeader& SegArcHdr, const String& Template)>;
// After each piece of an archive's data is copied into the temp archive.
using TSegShowProgressEvent = std::function<void(int PercentageDone)>;

class TSegCompress : public TCompress {
 public:
  // owner may be null: no repaint, no message pump.
  TSegCompress(FileSystem& files, Dialogs& dialogs, TSegOwner* owner = nullptr);
  ~TSegCompress() override;

  // Only the file-name part of the value, lower-cased; empty stores "SegData".
  const String& SegBaseName() const { return seg_base_name_; }
  void SetSegBaseName(const String& value);
  // Made absolute and lower-cased; empty stores "a:\".
  const String& SegDir() const { return seg_dir_; }
  void SetSegDir(const String& value);
  // At most three characters; when set, every segment has this extension instead of a number.
  const String& SegExt() const { return seg_ext_; }
  void SetSegExt(const String& value);
  // Capacity of a segment when building; at least 16384. Not used when expanding.
  int32_t SegSize() const { return seg_size_; }
  void SetSegSize(int32_t value);
  // Where the temp archive and list files go; no trailing backslash, lower-cased.
  const String& SegTmpDir() const { return seg_tmp_dir_; }
  void SetSegTmpDir(const String& value);
  // Ask for the directory of every segment before it is opened.
  bool SegPopUp = true;

  TSegBeforeEvent OnSegBefore;
  TSegAfterEvent OnSegAfter;
  TSegBeforeExpandEvent OnSegBeforeExpand;
  TSegAfterArchiveEvent OnSegAfterArchive;
  TSegShowProgressEvent OnSegShowProgress;

  TSegMode Mode() const { return mode_; }

  // Expands the whole set. SegArcList is cleared first and receives one entry per archive;
  // on an error it keeps the entries appended so far.
  void ExpandSegments(TSegArcList& SegArcList);

  // ---- Steps of ExpandSegments ----

  // Finds segment number, prompting as configured, and opens it; the ID header is still unread.
  std::unique_ptr<File> OpenSegment(uint16_t number);
  // Reads count bytes of the logical stream, moving on to the next segment as needed.
  void ReadSegmented(void* destination, int64_t count);
  // Reads one scan record (header, template, list archive) into arc.
  void ReadScanRecord(TSegArc& arc);
  // Finds arc's archive in the stream and expands it into arc's directory.
  void ExpandSegArc(TSegArc& arc);

 private:
  class EventDetacher;

  void OpenSegmentAndCheckId(uint16_t number);
  bool MountPrompt(uint16_t number);
  uint16_t ProbeSegmentNumber(const String& path);
  void BuildSegmentPath();
  void CloseSegment();
  void ProcessMessages();
  void RepaintOwner();

  std::unique_ptr<File> CreateTempArchive();
  void WriteTempArchive(int64_t count, bool report_progress);
  void DiscardSegmented(int64_t count);
  TSegArcHeader FindArchiveHeader(uint16_t sequence);
  String ExpandListArchive();
  void ReadListFile(TSegArc& arc, int32_t record_length);

  Dialogs& dialogs_;
  TSegOwner* owner_;
  String seg_base_name_ = "SegData";
  String seg_dir_ = "a:\\";
  String seg_ext_;
  int32_t seg_size_ = 1440000;
  String seg_tmp_dir_;
  TSegMode mode_ = smCompress;

  // The segment being read.
  uint16_t seg_number_ = 0;
  String seg_path_;
  String seg_name_;
  std::unique_ptr<File> seg_stream_;
  int64_t seg_bytes_left_ = 0;

  std::vector<char> buffer_;  // the work buffer, only while expanding
  String temp_archive_path_;
  String list_file_path_;
};

}  // namespace trevosa
