// Runs one decoder through the codec engine over in-memory streams.
#pragma once

#include <fstream>
#include <sstream>

#include "author/msb_bit_writer.h"
#include "compress/archive_format.h"
#include "compress/codec_engine.h"
#include "compress/memory_file.h"
#include "support/temp_machine.h"

namespace trevosa::test {

struct Decoded {
  String out;
  int32_t checksum = 0;
  int source_reads = 0;
};

inline Decoded RunDecoder(uint8_t method, const String& coded, int32_t expanded_size, bool scrambled = false,
                          int32_t key = 0, const TShowProgressEvent& progress = {}) {
  MemoryFile source(coded), dest;
  TCompThreadSafety engine;
  Decoded d;
  d.checksum = engine.RunCodec(dest, source, scrambled, method, expanded_size,
                               static_cast<int32_t>(coded.size()), key, progress);
  d.out = dest.data();
  d.source_reads = source.reads;
  return d;
}

inline String ReadDataFile(const std::string& relative) {
  std::ifstream in(SourcePath("tests/data/compress/" + relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using BitWriter = author::MsbBitWriter;

// Pieces of an LH5 block header.
struct Lh5Writer {
  BitWriter bits;
  // A block of `count` symbols in which every literal/length code is `symbol` and every
  // position class is `position_class` (the count-0 form of each code).
  Lh5Writer& SingleSymbolBlock(uint16_t count, uint32_t symbol, uint32_t position_class) {
    bits.Put(count, 16);
    bits.Put(0, 5).Put(0, 5);   // code-length code: unused
    bits.Put(0, 9).Put(symbol, 9);
    bits.Put(0, 4).Put(position_class, 4);
    return *this;
  }
  // A code-length set as the position or code-length code sends it.
  Lh5Writer& PtLengths(int count_bits, const std::vector<int>& lengths, bool zero_run_after_3) {
    bits.Put(static_cast<uint32_t>(lengths.size()), count_bits);
    for (size_t i = 0; i < lengths.size(); ++i) {
      int len = lengths[i];
      if (len < 7) {
        bits.Put(static_cast<uint32_t>(len), 3);
      } else {
        bits.Put(7, 3);
        for (int k = 7; k < len; ++k) bits.Put(1, 1);
        if (len < 20) bits.Put(0, 1);
      }
      if (zero_run_after_3 && i == 2) bits.Put(0, 2);
    }
    return *this;
  }
  String Bytes() const { return bits.Bytes(); }
};

}  // namespace trevosa::test
