// SHA-256 (FIPS 180-4), for the checksum package managers compare a downloaded installer with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trevosa {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest; the object is spent afterwards.
  std::array<uint8_t, 32> Finish();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pending_size_ = 0;
  uint64_t total_bytes_ = 0;
};

// The digest as 64 upper-case hexadecimal digits.
std::string Sha256Hex(const std::array<uint8_t, 32>& digest);

}  // namespace trevosa
