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
    while (count_ >= 8) {
      count_ -= 8;
      bytes_ += static_cast<char>(pending_ >> count_);
    }
    return *this;
  }
  // Everything written, the last byte padded with zero bits.
  String Bytes() const {
    String b = bytes_;
    if (count_) b += static_cast<char>(pending_ << (8 - count_));
    return b;
  }
  // Hands over the whole bytes written so far; a partial last byte stays behind.
  String TakeWholeBytes() {
    String b;
    b.swap(bytes_);
    return b;
  }
  // Pads the partial last byte, if any, with zero bits.
  void PadToByte() {
    if (count_) Put(0, 8 - count_);
  }

 private:
  String bytes_;
  uint64_t pending_ = 0;  // the low count_ bits are not yet in bytes_
  int count_ = 0;
};

}  // namespace trevosa::author
