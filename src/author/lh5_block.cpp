/*
 * Turns a span of symbols into one coded block, or works out how many bits that block would take.
 * Frequencies are counted first, BlockCodes derives the three codes from them, and SendHeader
 * followed by the symbol loop emits the result. Measuring and writing run the same templates, so a
 * computed header size can't drift from the written one.
 */
#include "author/lh5_block.h"

#include <cstring>

namespace trevosa::author::lh5 {
namespace {

// Stands in for the bit writer in SendHeader: it ignores the values and adds up the widths. Put
// returns the object because SendHeader chains its calls.
struct BitCounter {
  uint64_t bits = 0;
  BitCounter& Put(uint32_t, int n) {
    bits += static_cast<uint64_t>(n);
    return *this;
  }
};

// The C lengths as T symbols: 0 one zero length, 1 a run of 3-18 (4 more bits), 2 a run of
// 20 or more (9 more bits), 3-18 a length of 1-16.
template <class PutT, class PutBits>
void SendCLengths(const uint8_t* c_len, int n, PutT put_t, PutBits put_bits) {
  for (int i = 0; i < n;) {
    int k = c_len[i++];
    if (k != 0) {
      put_t(k + 2);
      continue;
    }
    int run = 1;
    while (i < n && c_len[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (int j = 0; j < run; ++j) put_t(0);
    } else if (run <= 18) {
      put_t(1);
      put_bits(static_cast<uint32_t>(run - 3), 4);
    } else if (run == 19) {
      // Symbol 1 ends at 18 zeros and symbol 2 starts at 20, so 19 goes out as one zero plus a run
      // of 15 + 3 = 18.
      put_t(0);
      put_t(1);
      put_bits(15, 4);
    } else {
      put_t(2);
      put_bits(static_cast<uint32_t>(run - 20), kCBits);
    }
  }
}

int UsedLength(const uint8_t* len, int n) {
  while (n > 0 && len[n - 1] == 0) --n;
  return n;
}

// Lengths of T or P: 0-6 in three bits, 7 and more as 7 followed by one 1 bit for each step
// above 7 and a closing 0. After the third length of T, two bits count the zeros that follow.
template <class Bits>
void SendPtLengths(Bits& out, const uint8_t* len, int nn, int nbit, int zero_run_index) {
  const int n = UsedLength(len, nn);
  out.Put(static_cast<uint32_t>(n), nbit);
  for (int i = 0; i < n;) {
    int k = len[i++];
    if (k <= 6) {
      out.Put(static_cast<uint32_t>(k), 3);
    } else {
      // A length of 9 gives (1 << 6) - 2 = 62 in 6 bits, 111110: the 7, two steps, the closing 0.
      out.Put((1u << (k - 3)) - 2, k - 3);
    }
    // P passes -1, which i never equals, so its lengths carry no such field.
    if (i == zero_run_index) {
      while (i < 6 && i < nn && len[i] == 0) ++i;
      out.Put(static_cast<uint32_t>(i - 3) & 3, 2);
    }
  }
}

template <class Bits>
void SendHeader(Bits& out, const BlockCodes& b) {
  if (b.c_used >= 2) {
    if (b.t_used >= 2) {
      SendPtLengths(out, b.t_len, kNT, kTBits, 3);
    } else {
      out.Put(0, kTBits).Put(static_cast<uint32_t>(b.t_single), kTBits);
    }
    const int n = UsedLength(b.c_len, kNC);
    out.Put(static_cast<uint32_t>(n), kCBits);
    SendCLengths(
        b.c_len, n,
        [&](int t) { out.Put(b.t_code[t], b.t_len[t]); },
        [&](uint32_t v, int n) { out.Put(v, n); });
  } else {
    // With fewer than two C symbols there are no lengths to send, so T goes out empty; a count of
    // 0 for C then announces its lone symbol.
    out.Put(0, kTBits).Put(0, kTBits);
    out.Put(0, kCBits).Put(static_cast<uint32_t>(b.c_single), kCBits);
  }
  if (b.p_used >= 2) {
    SendPtLengths(out, b.p_len, kNP, kPBits, -1);
  } else {
    out.Put(0, kPBits).Put(static_cast<uint32_t>(b.p_single), kPBits);
  }
}

int SingleSymbol(const uint32_t* freq, int n) {
  for (int i = 0; i < n; ++i)
    if (freq[i]) return i;
  return 0;
}

}  // namespace

void BlockFrequencies::Add(SymbolSpan s) {
  for (uint32_t i = 0; i < s.size; ++i) {
    uint32_t c = s.code[i];
    ++this->c[c];
    // The distance is read for matches only; a literal's slot need not hold a value.
    if (c >= 256) ++p[PositionClass(s.distance[i])];
  }
}

BlockCodes::BlockCodes(const BlockFrequencies& f, bool with_codes) {
  c_used = HuffmanLengths(f.c, kNC, kMaxCodeBits, c_len);
  p_used = HuffmanLengths(f.p, kNP, kMaxCodeBits, p_len);
  if (c_used == 1) c_single = SingleSymbol(f.c, kNC);
  if (p_used == 1) p_single = SingleSymbol(f.p, kNP);
  if (with_codes) {
    CanonicalCodes(c_len, kNC, c_code);
    CanonicalCodes(p_len, kNP, p_code);
  }
  uint32_t t_freq[kNT] = {};
  t_used = 0;
  std::memset(t_len, 0, sizeof t_len);
  std::memset(t_code, 0, sizeof t_code);
  if (c_used >= 2) {
    // A dry run of the sender counts the T symbols, so it must follow the C lengths and take the
    // same trimmed count as SendHeader.
    SendCLengths(
        c_len, UsedLength(c_len, kNC), [&](int t) { ++t_freq[t]; }, [](uint32_t, int) {});
    t_used = HuffmanLengths(t_freq, kNT, kMaxCodeBits, t_len);
    if (t_used == 1) t_single = SingleSymbol(t_freq, kNT);
    if (with_codes) CanonicalCodes(t_len, kNT, t_code);
  }
}

uint64_t BlockCodes::HeaderBits() const {
  BitCounter n;
  SendHeader(n, *this);
  return n.bits;
}

uint64_t BlockCodes::DataBits(const BlockFrequencies& f) const {
  uint64_t bits = 0;
  for (int i = 0; i < kNC; ++i) bits += uint64_t{f.c[i]} * c_len[i];
  for (int j = 0; j < kNP; ++j) bits += uint64_t{f.p[j]} * (p_len[j] + (j > 1 ? j - 1 : 0));
  return bits;
}

void WriteBlock(SymbolSpan s, const BlockFrequencies& f, MsbBitWriter& out) {
  const BlockCodes b(f);
  out.Put(s.size, 16);
  SendHeader(out, b);
  for (uint32_t i = 0; i < s.size; ++i) {
    const uint32_t c = s.code[i];
    if (c < 256) {
      out.Put(b.c_code[c], b.c_len[c]);
      continue;
    }
    const uint32_t d = s.distance[i];
    const int j = PositionClass(d);
    out.Put(b.c_code[c], b.c_len[c]);
    // The position class and the bits below the top bit of d go out in one step.
    uint32_t v = b.p_code[j];
    int n = b.p_len[j];
    if (j > 1) {
      // For distance 100, d is 99 and j is 7: the low 6 bits, 99 - 64 = 35, follow the class code.
      v = (v << (j - 1)) | (d & ((1u << (j - 1)) - 1));
      n += j - 1;
    }
    out.Put(v, n);
  }
}

uint64_t BlockBits(SymbolSpan s) {
  BlockFrequencies f;
  f.Add(s);
  const BlockCodes b(f);
  // The 16 is the symbol count, which HeaderBits leaves out.
  return 16 + b.HeaderBits() + b.DataBits(f);
}

}  // namespace trevosa::author::lh5
