/*
 * Runs one entry's coded data through its decoder, from the archive stream through block buffers
 * to the output stream. RunCodec resets the per-entry state and picks the decoder, which draws its
 * input through RefillAndRead and sends its output through Emit, where it is summed, limited and
 * written.
 */
#include "compress/codec_engine.h"

#include <cstring>

#include "compress/archive_format.h"
#include "compress/decoders.h"
#include "platform/file_system.h"

namespace trevosa {
namespace {

constexpr int32_t kNoLimit = 2147483647;


}  // namespace

int32_t PercentDone(int32_t done, int32_t total) {
  // Large totals are divided first: 50000 of 200000 is 50000 / 2000 = 25. Smaller ones multiply in
  // 64 bits, and a total of 0 counts as done.
  if (total > 100000) return done / (total / 100);
  if (total == 0) return 100;
  return static_cast<int32_t>(static_cast<int64_t>(done) * 100 / total);
}

int32_t TCompThreadSafety::RunCodec(File& dest, File& source, bool scrambled, uint8_t method,
                                    int32_t expanded_size, int32_t stored_size, int32_t key,
                                    const TShowProgressEvent& progress) {
  progress_ = progress;
  if (progress_) {
    int32_t percent = 0;
    progress_(percent);
    if (percent == -1) return 0;
  }

  source_ = &source;
  dest_ = &dest;
  // Left unset: each byte is written before it is read.
  in_buffer_.reset(new uint8_t[kBlockSize]);
  out_buffer_.reset(new uint8_t[kBlockSize]);
  // Frees the buffers and drops the stream pointers on every way out, exceptions from a decoder or
  // stream included.
  struct FreeBuffers {
    TCompThreadSafety& s;
    ~FreeBuffers() {
      s.in_buffer_.reset();
      s.out_buffer_.reset();
      s.source_ = s.dest_ = nullptr;
    }
  } free_buffers{*this};

  in_end_ = in_cursor_ = 0;
  out_cursor_ = 0;
  end_of_input_ = false;
  previous_byte = 0;
  run_count = 0;
  output_sum_ = 0;
  output_total_ = 0;
  bytes_left_ = stored_size;
  read_block_size_ = kBlockSize;
  bytes_read_ = 0;
  unscramble_ = scrambled && key != 0;
  for (int i = 0; i < 4; ++i) key_bytes_[i] = static_cast<uint8_t>(static_cast<uint32_t>(key) >> (8 * i));
  key_index_ = 0;

  switch (method) {
    case coNone: CopyStored(*this); break;
    case coRLE: DecodeRLE(*this); break;
    case coLZH: DecodeLZH(*this, expanded_size); break;
    case coLZH5: DecodeLH5(*this, expanded_size); break;
    default: break;  // custom coding never reaches the engine; unknown methods decode nothing
  }

  // The last, partly filled block is still in the buffer; the sum is complete only after this.
  FlushOutput();
  const auto checksum = static_cast<int32_t>(output_sum_);
  if (progress_) {
    int32_t percent = 100;
    progress_(percent);
  }
  return checksum;
}

uint8_t TCompThreadSafety::RefillAndRead() {
  // Set first so that each early return reports the end; cleared below once a block has arrived.
  end_of_input_ = true;
  if (bytes_left_ <= 0) return 0;
  // Keeps the read inside this entry: 10000 stored bytes come as 8192 and then 1808.
  if (bytes_left_ < read_block_size_) read_block_size_ = bytes_left_;
  size_t got = source_->Read(in_buffer_.get(), static_cast<size_t>(read_block_size_));
  auto count = static_cast<int32_t>(got);
  bytes_left_ -= count;
  if (count == 0) return 0;
  in_end_ = count;
  in_cursor_ = 0;
  if (progress_) {
    bytes_read_ += count;
    int32_t percent = PercentDone(bytes_read_, bytes_read_ + bytes_left_);
    progress_(percent);
    if (percent == -1) {  // cancelled: the input ends here for the rest of the entry
      in_end_ = in_cursor_ = 0;
      bytes_left_ = 0;
      return 0;
    }
  }
  end_of_input_ = false;
  // The key position carries over from block to block, so each byte must pass through ApplyKey
  // once and in order.
  if (unscramble_)
    for (int32_t i = 0; i < count; ++i) in_buffer_[i] = ApplyKey(in_buffer_[i]);
  return in_buffer_[in_cursor_++];
}

void TCompThreadSafety::FlushOutput() {
  Emit(out_buffer_.get(), out_cursor_);
  out_cursor_ = 0;
}

void TCompThreadSafety::Emit(const uint8_t* data, int32_t count) {
  output_sum_ += static_cast<uint32_t>(ByteSum(data, static_cast<size_t>(count)));
  output_total_ += count;
  // Tested before the write, so the block that crosses the limit never reaches the file.
  if (output_total_ > kNoLimit) throw EUnableToCompress(kMsgUnableToCompress);
  if (count == 0) return;
  if (dest_->Write(data, static_cast<size_t>(count)) != static_cast<size_t>(count))
    throw EWriteError("Stream write error", OsError::DiskFull);
}

}  // namespace trevosa
