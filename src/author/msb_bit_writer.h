// Packs bits into bytes most significant bit first, as the LH5 and LZH streams hold them.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace trevosa::author {

class MsbBitWriter {
 public:
  // Appends the low n bits of value (n from 0 to 32), highest first.
  MsbBitWriter& Put(uint32_t value, int n) {
    pending_ = (pending_ << n) | (value & static_cast<uint32_t>((uint64_t{1} << n) - 1));
    count_ += n;
    if (count_ >= 32) {  // four whole bytes at a time
      count_ -= 32;
      const auto w = static_cast<uint32_t>(pending_ >> count_);
      if (used_ + 4 > bytes_.size()) bytes_.resize(bytes_.size() * 2 + 64);
      char* b = bytes_.data() + used_;
      b[0] = static_cast<char>(w >> 24);
      b[1] = static_cast<char>(w >> 16);
      b[2] = static_cast<char>(w >> 8);
      b[3] = static_cast<char>(w);
      used_ += 4;
    }
    return *this;
  }
  // Everything written, the last byte padded with zero bits.
  String Bytes() const {
    MsbBitWriter copy = *this;
    copy.PadToByte();
    return copy.bytes_.substr(0, copy.used_);
  }
  // Hands over the whole bytes written so far; a partial last byte stays behind.
  String TakeWholeBytes() {
    MoveWholeBytes();
    String b = bytes_.substr(0, used_);
    used_ = 0;
    return b;
  }
  // Pads the partial last byte, if any, with zero bits.
  void PadToByte() {
    if (count_ & 7) Put(0, 8 - (count_ & 7));
    MoveWholeBytes();
  }

 private:
  void MoveWholeBytes() {
    while (count_ >= 8) {
      count_ -= 8;
      if (used_ == bytes_.size()) bytes_.resize(bytes_.size() * 2 + 64);
      bytes_[used_++] = static_cast<char>(pending_ >> count_);
    }
  }

  String bytes_;  // the first used_ bytes are written; the rest is room
  size_t used_ = 0;
  uint64_t pending_ = 0;  // the low count_ bits are not yet in bytes_ (fewer than 32)
  int count_ = 0;
};

}  // namespace trevosa::author
