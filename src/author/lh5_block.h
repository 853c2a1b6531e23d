// One -lh5- block: a 16-bit symbol count, the code-length code (T), the literal/length code (C)
// with its lengths sent through T, the position code (P), then the symbols. A literal is C
// symbol 0-255, a match of length 3-256 is C symbol 253 + length followed by the position
// class of distance - 1 (0, or its bit width) in P and the bits below its top bit.
#pragma once

#include <bit>
#include <cstdint>

#include "author/lh5_huffman.h"
#include "author/msb_bit_writer.h"

namespace trevosa::author::lh5 {

constexpr uint32_t kDictSize = 8192;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 256;
constexpr uint32_t kMaxBlockSymbols = 65535;
constexpr int kNC = 510, kNP = 14, kNT = 19;
constexpr int kCBits = 9, kPBits = 4, kTBits = 5;

inline uint16_t MatchSymbol(uint32_t length) { return static_cast<uint16_t>(253 + length); }
// Position class of distance - 1.
inline int PositionClass(uint32_t distance_minus_1) { return std::bit_width(distance_minus_1); }

// The symbols of a stretch of input: C symbols, and distance - 1 where a symbol is a match.
struct SymbolSpan {
  const uint16_t* code;
  const uint16_t* distance;
  uint32_t size;
};

struct BlockFrequencies {
  uint32_t c[kNC] = {};
  uint32_t p[kNP] = {};
  void Add(SymbolSpan s);
};

// The three codes of a block, derived from its frequencies.
struct BlockCodes {
  uint8_t c_len[kNC];
  uint16_t c_code[kNC];
  uint8_t p_len[kNP];
  uint16_t p_code[kNP];
  uint8_t t_len[kNT];
  uint16_t t_code[kNT];
  int c_used, p_used, t_used;
  int c_single = 0, p_single = 0, t_single = 0;  // the symbol of a code with one used symbol

  // Without with_codes only the lengths are made: enough for the sizes.
  explicit BlockCodes(const BlockFrequencies& f, bool with_codes = true);
  // Bits of the block header after the symbol count, and of the symbols themselves.
  uint64_t HeaderBits() const;
  uint64_t DataBits(const BlockFrequencies& f) const;
};

// Writes the block of the symbols, coded with codes made from their frequencies f.
void WriteBlock(SymbolSpan s, const BlockFrequencies& f, MsbBitWriter& out);
// Size in bits of that block.
uint64_t BlockBits(SymbolSpan s);

}  // namespace trevosa::author::lh5
