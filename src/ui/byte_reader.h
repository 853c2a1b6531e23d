// Bounds-checked little-endian reads over a byte string; reading past the end throws
// EInvalidGraphic with the reader's name.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/picture.h"

namespace trevosa::ui {

// Seek, Skip and the reads keep pos_ within the size, so Remaining() cannot wrap. The bytes are
// viewed, not copied, and must outlive the reader and any view Bytes returns.
class ByteReader {
 public:
  ByteReader(std::string_view bytes, const char* what) : bytes_(bytes), what_(what) {}
  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  void Seek(size_t pos) {
    if (pos > bytes_.size()) Fail("truncated");
    pos_ = pos;
  }
  void Skip(size_t n) {
    Need(n);
    pos_ += n;
  }
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }
  // The low byte is read in its own statement because the order of two calls within one expression
  // is not fixed: bytes 34 12 give 0x1234.
  uint16_t U16() {
    uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    uint32_t lo = U16();
    return lo | (static_cast<uint32_t>(U16()) << 16);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  std::string_view Bytes(size_t n) {
    Need(n);
    auto r = bytes_.substr(pos_, n);
    pos_ += n;
    return r;
  }
  [[noreturn]] void Fail(const char* why) const {
    throw EInvalidGraphic(String(what_) + ": " + why);
  }

 private:
  // Comparing with what remains avoids the overflow that pos_ + n could have with a huge n.
  void Need(size_t n) const {
    if (n > Remaining()) Fail("truncated");
  }
  std::string_view bytes_;
  size_t pos_ = 0;
  const char* what_;
};

}  // namespace trevosa::ui
