// Finding and opening one segment: the mount prompt, the "not found" and "wrong segment"
// boxes, and the probe of the segment's ID header.
#include "segment/seg_compress.h"

#include "platform/file_system.h"

namespace trevosa {

namespace {

const char* const kRetryHint = "\n\rCorrect and then press OK, or Cancel to abort";

}  // namespace

void TSegCompress::BuildSegmentPath() {
  seg_name_ = seg::SegmentFileName(seg_base_name_, seg_ext_, seg_number_);
  seg_path_ = seg::SegmentFilePath(seg_dir_, seg_name_);
}

std::unique_ptr<File> TSegCompress::OpenSegment(uint16_t number) {
  seg_number_ = number;
  BuildSegmentPath();
  for (;;) {
    if (SegPopUp) {
      bool mounted = MountPrompt(number);
      RepaintOwner();
      if (!mounted) throw ESegError(seg_message::kAborted);
      BuildSegmentPath();
    }
    if (OnSegBefore) OnSegBefore(mode_, seg_name_, number);

    String message;
    if (!Files().FileExists(seg_path_))
      message = "Unable to locate \"" + seg_name_ + "\" on this segment!" + kRetryHint;
    else if (ProbeSegmentNumber(seg_path_) == number)
      break;
    else
      message = String("Incorrect segmented mounted!") + kRetryHint;

    if (dialogs_.MessageBox(message, "Error", MsgButtons::OKCancel) != MsgResult::OK)
      throw ESegError(seg_message::kAborted);
  }

  std::unique_ptr<File> stream;
  try {
    stream = Files().OpenFile(seg_path_, FileAccess::Read, FileShare::Exclusive);
    seg_bytes_left_ = stream->Size();
  } catch (const Exception&) {
    throw ESegError(seg_message::kStreamOpenFailed);
  }
  return stream;
}

// Opens the segment exclusively, reads its ID header and closes it again; gives its number.
uint16_t TSegCompress::ProbeSegmentNumber(const String& path) {
  seg::SegIdHeader id;
  try {
    auto file = Files().OpenFile(path, FileAccess::Read, FileShare::Exclusive);
    unsigned char bytes[seg::kSegIdHeaderSize] = {};
    id = seg::ParseSegIdHeader(bytes, file->Read(bytes, sizeof bytes));
  } catch (const Exception&) {
    throw ESegError(seg_message::kStreamOpenFailed);
  }
  if (!id.valid) throw ESegError(seg_message::kStreamOpenFailed);
  return id.seg_number;
}

// Asks for the directory that holds segment number; false when cancelled. The text entered
// goes into SegDir as typed.
bool TSegCompress::MountPrompt(uint16_t number) {
  int cursor = owner_ ? owner_->ShowArrowCursor() : 0;
  std::optional<String> entered;
  do {
    entered = dialogs_.InputBox("Mount Segment #" + std::to_string(number), "Directory Path:", seg_dir_);
  } while (entered && entered->empty());
  if (entered) seg_dir_ = *entered;
  if (owner_) owner_->RestoreCursor(cursor);
  return entered.has_value();
}

}  // namespace trevosa
