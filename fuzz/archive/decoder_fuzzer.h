// Runs one entry decoder over arbitrary coded bytes. The first two bytes give the expanded
// size (below 16 KiB, so zero-bit tails stay short); the rest is the coded data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compress/archive_format.h"
#include "compress/codec_engine.h"
#include "compress/memory_file.h"

namespace trevosa::fuzz {

inline void RunDecoder(uint8_t method, const uint8_t* data, size_t size) {
  if (size < 2) return;
  const int32_t expanded = data[0] | ((data[1] & 0x3F) << 8);
  test::MemoryFile source(String(reinterpret_cast<const char*>(data + 2), size - 2)), dest;
  TCompThreadSafety engine;
  try {
    int32_t sum = engine.RunCodec(dest, source, false, method, expanded, static_cast<int32_t>(size - 2), 0, {});
    if (dest.data().size() < static_cast<size_t>(expanded)) __builtin_trap();  // always fills the size
    if (dest.data().size() > static_cast<size_t>(expanded) + 256) __builtin_trap();  // at most one match past it
    if (sum != ByteSum(dest.data().data(), dest.data().size())) __builtin_trap();
  } catch (const ELZHBadDecodeTable&) {
  }
}

}  // namespace trevosa::fuzz
