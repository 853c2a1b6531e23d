#include "compress/codec_engine.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "compress/archive_format.h"
#include "compress/decoders.h"
#include "platform/file_system.h"

namespace trevosa {
namespace {

constexpr int32_t kNoLimit = 2147483647;

// Sum of count bytes, eight at a time: two bytes per 16-bit lane and step, folded into the
// total every 128 steps, before a lane could overflow.
uint32_t SumBytes(const uint8_t* p, int32_t count) {
  constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
  uint32_t sum = 0;
  int32_t i = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16)
    acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), _mm_setzero_si128()));
  sum += static_cast<uint32_t>(_mm_cvtsi128_si32(acc)) + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
#endif
  while (i + 8 <= count) {
    uint64_t lanes = 0;
    for (int step = 0; step < 128 && i + 8 <= count; ++step, i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      lanes += (w & kLow) + ((w >> 8) & kLow);
    }
    sum += static_cast<uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
  }
  for (; i < count; ++i) sum += p[i];
  return sum;
}

}  // namespace

int32_t PercentDone(int32_t done, int32_t total) {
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
  in_buffer_ = std::make_unique<uint8_t[]>(kBlockSize);
  out_buffer_ = std::make_unique<uint8_t[]>(kBlockSize);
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

  AccountOutput();
  int32_t checksum = static_cast<int32_t>(output_sum_);
  if (out_cursor_ > 0) WriteOut(out_buffer_.get(), out_cursor_);
  out_cursor_ = 0;
  if (progress_) {
    int32_t percent = 100;
    progress_(percent);
  }
  return checksum;
}

uint8_t TCompThreadSafety::RefillAndRead() {
  end_of_input_ = true;
  if (bytes_left_ <= 0) return 0;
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
  if (unscramble_)
    for (int32_t i = 0; i < count; ++i) in_buffer_[i] = ApplyKey(in_buffer_[i]);
  return in_buffer_[in_cursor_++];
}

void TCompThreadSafety::AccountOutput() {
  output_sum_ += SumBytes(out_buffer_.get(), out_cursor_);
  output_total_ += out_cursor_;
  if (output_total_ > kNoLimit) throw EUnableToCompress(kMsgUnableToCompress);
}

void TCompThreadSafety::FlushOutput() {
  AccountOutput();
  WriteOut(out_buffer_.get(), out_cursor_);
  out_cursor_ = 0;
}

void TCompThreadSafety::WriteOut(const uint8_t* data, int32_t count) {
  if (dest_->Write(data, static_cast<size_t>(count)) != static_cast<size_t>(count))
    throw EWriteError("Stream write error", OsError::DiskFull);
}

}  // namespace trevosa
