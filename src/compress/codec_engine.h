// The codec engine: runs one entry's decoder between the archive stream and the output file.
//
// Decoders see a byte-at-a-time interface (ReadByte / WriteByte, both inline), while the
// streams are touched once per 8192-byte block in each direction. The engine bounds the input
// to the entry's stored size, unscrambles locked data, sums the output and reports progress.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "compress/compress_errors.h"

namespace trevosa {

class File;

// Progress of one entry in whole percent; a handler that answers -1 cancels the entry's input.
using TShowProgressEvent = std::function<void(int32_t& PercentageDone)>;

// done * 100 / total, computed so that it does not overflow 32 bits for large totals.
int32_t PercentDone(int32_t done, int32_t total);

// Per-component state of the engine and its decoders. One object per TCompress, so separate
// components may expand on separate threads.
class TCompThreadSafety {
 public:
  static constexpr int32_t kBlockSize = 8192;

  // Decodes one entry whose coded data starts at source's position; returns the byte sum.
  int32_t RunCodec(File& dest, File& source, bool scrambled, uint8_t method,
                   int32_t expanded_size, int32_t stored_size, int32_t key,
                   const TShowProgressEvent& progress);

  // The next input byte (unscrambled); 0 with EndOfInput() set once the input is used up.
  uint8_t ReadByte() {
    if (in_cursor_ == in_end_) return RefillAndRead();
    uint8_t b = in_buffer_[in_cursor_++];
    return unscramble_ ? ApplyKey(b) : b;
  }
  bool EndOfInput() const { return end_of_input_; }

  void WriteByte(uint8_t b) {
    if (output_budget_ <= 0) throw EUnableToCompress(kMsgUnableToCompress);
    --output_budget_;
    if (out_cursor_ == kBlockSize) FlushOutput();
    out_buffer_[out_cursor_++] = b;
    output_sum_ += b;
  }

  // Combines b with the next key byte (least significant first, cycling every 4 bytes).
  uint8_t ApplyKey(uint8_t b) {
    uint8_t r = b ^ key_bytes_[key_index_];
    key_index_ = static_cast<int16_t>((key_index_ + 1) & 3);
    return r;
  }

  // Run-length decoder state.
  uint8_t previous_byte = 0;
  int32_t run_count = 0;

 private:
  uint8_t RefillAndRead();
  void FlushOutput();
  void WriteOut(const uint8_t* data, int32_t count);

  bool end_of_input_ = false;
  std::unique_ptr<uint8_t[]> in_buffer_;
  std::unique_ptr<uint8_t[]> out_buffer_;
  int32_t in_end_ = 0, in_cursor_ = 0;
  int32_t out_cursor_ = 0;
  File* source_ = nullptr;
  File* dest_ = nullptr;
  uint32_t output_sum_ = 0;
  int32_t bytes_left_ = 0;
  int32_t read_block_size_ = kBlockSize;
  int32_t bytes_read_ = 0;
  bool unscramble_ = false;
  uint8_t key_bytes_[4] = {0, 0, 0, 0};
  int16_t key_index_ = 0;
  int32_t output_budget_ = 0;
  TShowProgressEvent progress_;
};

}  // namespace trevosa
