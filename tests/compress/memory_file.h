// An open file over a byte string, for tests of the codecs and the archive reader.
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace trevosa::test {

// Reads and writes share one position, as in a real file, so a test must seek back to read what it
// wrote. The reads and writes counters count calls, including those that move no bytes.
class MemoryFile : public File {
 public:
  explicit MemoryFile(String data = {}) : data_(std::move(data)) {}

  size_t Read(void* buffer, size_t count) override {
    ++reads;
    // The position may lie past the end after a Seek; testing that first keeps the unsigned
    // subtraction from wrapping.
    size_t n = position_ < data_.size() ? std::min(count, data_.size() - position_) : 0;
    if (n) std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
  }
  size_t Write(const void* buffer, size_t count) override {
    ++writes;
    // Room is measured from the current data size: with a limit of 100 and no data, a write of
    // 10000 stores 100 and the next one stores 0.
    if (write_limit >= 0) count = std::min(count, static_cast<size_t>(write_limit) - std::min(data_.size(), static_cast<size_t>(write_limit)));
    if (position_ > data_.size()) data_.resize(position_);
    size_t end = position_ + count;
    if (end > data_.size()) data_.resize(end);
    if (count) std::memcpy(data_.data() + position_, buffer, count);
    position_ = end;
    return count;
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? static_cast<int64_t>(position_)
                                                                                    : static_cast<int64_t>(data_.size());
    // Seeking before the start stops at 0.
    position_ = static_cast<size_t>(std::max<int64_t>(0, base + offset));
    return static_cast<int64_t>(position_);
  }
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

  const String& data() const { return data_; }
  int reads = 0;
  int writes = 0;
  int64_t write_limit = -1;  // a full disk after this many bytes; -1 for none

 private:
  String data_;
  size_t position_ = 0;
};

}  // namespace trevosa::test
