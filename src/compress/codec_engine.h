// The codec engine: runs one entry's decoder between the archive stream and the output file.
//
// Decoders see a byte-at-a-time interface (ReadByte / WriteByte, both inline), while the
// streams are touched once per 8192-byte block in each direction. The engine bounds the input
// to the entry's stored size, unscrambles locked data, sums the output and reports progress.
// It does not yield the processor between blocks: the scheduler preempts a busy thread anyway,
// and a yield per block only hands the processor to every other busy program on the machine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    return in_buffer_[in_cursor_++];
  }
  bool EndOfInput() const { return end_of_input_; }

  void WriteByte(uint8_t b) {
    if (out_cursor_ == kBlockSize) FlushOutput();
    out_buffer_[out_cursor_++] = b;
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
  friend class EngineIo;
  // Reads the next block (unscrambling it as a whole) and gives its first byte.
  uint8_t RefillAndRead();
  // Writes what the output buffer holds and empties it.
  void FlushOutput();
  // Counts and sums count bytes of output, then writes them.
  void Emit(const uint8_t* data, int32_t count);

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
  int64_t output_total_ = 0;  // bytes produced for the entry; limited to 2^31 - 1
  TShowProgressEvent progress_;
};

// The engine's buffers seen from a decoder's hot loop. The cursors are plain pointers that a
// decoder keeps in registers (copy the object into a local for the loop); they go back to the
// engine only when a buffer runs out and when Store() is called. Order and content of the
// reads and writes are exactly those of ReadByte and WriteByte.
class EngineIo {
 public:
  explicit EngineIo(TCompThreadSafety& engine) : e_(&engine) { Load(); }

  uint8_t ReadByte() {
    if (in_ != in_end_) return *in_++;
    return ReadSlow();
  }
  // Same as EndOfInput() of the engine; the flag only changes when a buffer is refilled.
  bool EndOfInput() const { return e_->end_of_input_; }
  void WriteByte(uint8_t b) {
    if (out_ == out_end_) WriteSlow();
    *out_++ = b;
  }
  // Bytes that can be taken from the input buffer without touching the stream.
  size_t BufferedInput() const { return static_cast<size_t>(in_end_ - in_); }
  const uint8_t* PeekInput() const { return in_; }
  // Takes n <= BufferedInput() bytes at once.
  const uint8_t* TakeInput(size_t n) {
    const uint8_t* p = in_;
    in_ += n;
    return p;
  }
  // Bytes that fit into the output buffer before the engine writes it.
  uint32_t OutputRoom() const { return static_cast<uint32_t>(out_end_ - out_); }
  // Writes n bytes (what n calls of WriteByte would write).
  void WriteBytes(const uint8_t* p, uint32_t n) {
    while (n > 0) {
      if (out_ == out_end_) WriteSlow();
      uint32_t m = std::min(n, static_cast<uint32_t>(out_end_ - out_));
      std::memcpy(out_, p, m);
      out_ += m;
      p += m;
      n -= m;
    }
  }
  // Writes n == OutputRoom() bytes and then the full buffer, as WriteByte does once a byte
  // follows them. A whole block goes out straight from p.
  void FillAndFlush(const uint8_t* p, uint32_t n) {
    if (n == TCompThreadSafety::kBlockSize) {
      Store();
      e_->Emit(p, n);
      Load();
      return;
    }
    std::memcpy(out_, p, n);
    out_ += n;
    WriteSlow();
  }
  // Hands the cursors back to the engine; call before the engine is used directly.
  void Store() {
    e_->in_cursor_ = static_cast<int32_t>(in_ - e_->in_buffer_.get());
    e_->out_cursor_ = static_cast<int32_t>(out_ - e_->out_buffer_.get());
  }

 private:
  void Load() {
    in_ = e_->in_buffer_.get() + e_->in_cursor_;
    in_end_ = e_->in_buffer_.get() + e_->in_end_;
    out_ = e_->out_buffer_.get() + e_->out_cursor_;
    out_end_ = e_->out_buffer_.get() + TCompThreadSafety::kBlockSize;
  }
  uint8_t ReadSlow() {
    Store();
    uint8_t b = e_->RefillAndRead();
    Load();
    return b;
  }
  void WriteSlow() {
    Store();
    e_->FlushOutput();
    Load();
  }

  TCompThreadSafety* e_;
  const uint8_t* in_;
  const uint8_t* in_end_;
  uint8_t* out_;
  uint8_t* out_end_;
};

}  // namespace trevosa
