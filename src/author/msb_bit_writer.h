// Packs bits into bytes most significant bit first, as the LH5 and LZH streams hold them.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace trevosa::author {

class MsbBitWriter {
 public:
  // Appends the low n bits of value, highest first.
  MsbBitWriter& Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      byte_ = static_cast<uint8_t>((byte_ << 1) | ((value >> i) & 1));
      if (++count_ == 8) {
        bytes_ += static_cast<char>(byte_);
        byte_ = 0;
        count_ = 0;
      }
    }
    return *this;
  }
  // Everything written, the last byte padded with zero bits.
  String Bytes() const {
    String b = bytes_;
    if (count_) b += static_cast<char>(byte_ << (8 - count_));
    return b;
  }

 private:
  String bytes_;
  uint8_t byte_ = 0;
  int count_ = 0;
};

}  // namespace trevosa::author
