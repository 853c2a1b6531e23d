// TSegCompress: properties, the expansion driver and the logical-stream reader.
#include "segment/seg_compress.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace trevosa {

TSegCompress::TSegCompress(FileSystem& files, Dialogs& dialogs, TSegOwner* owner)
    : TCompress(files), dialogs_(dialogs), owner_(owner) {
  // The empty value selects the directory that is current now; a later change of the current
  // directory does not move it.
  SetSegTmpDir("");
}

TSegCompress::~TSegCompress() = default;

void TSegCompress::SetSegBaseName(const String& value) {
  String name = ExtractFileName(value);
  seg_base_name_ = name.empty() ? String("SegData") : LowerCaseAZ(name);
}

void TSegCompress::SetSegDir(const String& value) {
  seg_dir_ = value.empty() ? String("a:\\") : LowerCaseAZ(Files().GetFullPathName(value));
}

// SegmentFileName adds the dot itself, so a dot given here uses up one of the three characters:
// ".dat" is stored as ".da".
void TSegCompress::SetSegExt(const String& value) { seg_ext_ = value.substr(0, 3); }

void TSegCompress::SetSegSize(int32_t value) { seg_size_ = std::max<int32_t>(value, 16384); }

void TSegCompress::SetSegTmpDir(const String& value) {
  String dir = value.empty() ? Files().GetCurrentDirectory() : value;
  seg_tmp_dir_ = LowerCaseAZ(ExcludeTrailingBackslash(dir));
}

// While the list archives are expanded no handler of the owner may run; the saved handlers
// come back when the scan records are read, also on an error.
class TSegCompress::EventDetacher {
 public:
  explicit EventDetacher(TCompress& c)
      : c_(c), compress_(std::move(c.OnCompress)), expand_(std::move(c.OnExpand)),
        recognize_(std::move(c.OnRecognize)), check_(std::move(c.OnCheckFile)),
        progress_(std::move(c.OnShowProgress)) {
    // A std::function that was moved from has an unspecified value, so each event gets a handler
    // that does nothing.
    c.OnCompress = [](File&, File&, String&, int32_t&, int32_t&) {};
    c.OnExpand = [](File&, File&, int32_t, int32_t, const String&, int32_t&) {};
    c.OnRecognize = [](const String&, bool&) {};
    c.OnCheckFile = [](String&, TCProcessMode) {};
    c.OnShowProgress = [](int32_t&) {};
  }
  ~EventDetacher() {
    c_.OnCompress = std::move(compress_);
    c_.OnExpand = std::move(expand_);
    c_.OnRecognize = std::move(recognize_);
    c_.OnCheckFile = std::move(check_);
    c_.OnShowProgress = std::move(progress_);
  }
  EventDetacher(const EventDetacher&) = delete;
  EventDetacher& operator=(const EventDetacher&) = delete;

 private:
  TCompress& c_;
  TCompressEvent compress_;
  TExpandEvent expand_;
  TRecognizeEvent recognize_;
  TFilenameCheckEvent check_;
  TShowProgressEvent progress_;
};

void TSegCompress::ExpandSegments(TSegArcList& SegArcList) {
  mode_ = smExpand;
  buffer_.assign(seg::kWorkBufferSize, 0);
  // Runs on every way out, including exceptions, so neither an open segment nor the work buffer
  // outlives the call.
  struct Finish {
    TSegCompress& self;
    ~Finish() {
      self.CloseSegment();
      // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
      std::vector<char>().swap(self.buffer_);
    }
  } finish{*this};

  ForceDirectory(seg_tmp_dir_);
  SegArcList.Clear();

  OpenSegmentAndCheckId(1);
  unsigned char header_bytes[seg::kSegmentHeaderSize] = {};
  ReadSegmented(header_bytes, sizeof header_bytes);
  seg::SegmentHeader header = seg::ParseSegmentHeader(header_bytes);
  if (!header.valid) throw ESegError(seg_message::kInvalidSegmentHeader);

  {
    // The inner block ends before OnSegBeforeExpand is called, so the owner's handlers are back
    // for it and for the expansion of the archives.
    EventDetacher detached(*this);
    for (uint16_t k = 0; k < header.arc_count; ++k) {
      auto arc = std::make_unique<TSegArc>();
      ReadScanRecord(*arc);
      // Sequence ties the entry to its archive even after the owner removes others. If entry 1 of
      // 0, 1, 2 is deleted, the search for 2 passes over the data of archive 1.
      arc->Sequence = k;
      SegArcList.Add(std::move(arc));
    }
  }

  if (OnSegBeforeExpand) OnSegBeforeExpand(SegArcList);
  // Counted after the handler, which may have shortened the list. The remaining entries must stay
  // in ascending Sequence order, because the stream only moves forward and FindArchiveHeader
  // throws on a header beyond the one it wants.
  int count = SegArcList.Count();
  for (int i = 0; i < count; ++i) ExpandSegArc(SegArcList[i]);
}

void TSegCompress::OpenSegmentAndCheckId(uint16_t number) {
  seg_stream_ = OpenSegment(number);
  unsigned char id[seg::kSegIdHeaderSize] = {};
  size_t got = seg_stream_->Read(id, sizeof id);
  if (!seg::ParseSegIdHeader(id, got).valid) throw ESegError(seg_message::kInvalidSegmentId);
  // The ID header is not part of the logical stream, so its 8 bytes are taken off and only payload
  // remains to be counted.
  seg_bytes_left_ -= static_cast<int64_t>(seg::kSegIdHeaderSize);
}

void TSegCompress::ReadSegmented(void* destination, int64_t count) {
  auto* out = static_cast<char*>(destination);
  while (count > 0) {
    // Tested only while bytes are still wanted, so a read that ends exactly at a segment's end
    // does not ask for the next one. A 21-byte header with 10 bytes left takes 10 here and 11 from
    // the following segment.
    if (seg_bytes_left_ <= 0) {
      // The file is closed before the handler runs, and the handler runs before the next segment
      // is opened, while seg_name_ and seg_number_ still name the finished one.
      seg_stream_.reset();
      if (OnSegAfter) OnSegAfter(mode_, seg_name_, seg_number_);
      OpenSegmentAndCheckId(static_cast<uint16_t>(seg_number_ + 1));
      continue;  // the next segment may carry no payload at all
    }
    // The cap at the work buffer's size also lets messages be processed at least once every 8192
    // bytes during a long read.
    size_t n = static_cast<size_t>(std::min<int64_t>({int64_t{seg::kWorkBufferSize}, count, seg_bytes_left_}));
    size_t got = seg_stream_->Read(out, n);
    // A segment that ends before its length said (it changed under us) cannot go on.
    if (got == 0) throw ESegError(seg_message::kStreamReadFailed);
    out += got;
    count -= static_cast<int64_t>(got);
    seg_bytes_left_ -= static_cast<int64_t>(got);
    ProcessMessages();
  }
}

void TSegCompress::CloseSegment() {
  seg_stream_.reset();
  seg_bytes_left_ = 0;
}

void TSegCompress::ProcessMessages() {
  if (owner_) owner_->ProcessMessages();
}

void TSegCompress::RepaintOwner() {
  if (owner_) owner_->Repaint();
}

}  // namespace trevosa
