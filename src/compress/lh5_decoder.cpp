// LHA -lh5-: LZSS over an 8192-byte dictionary. Each block starts with a 16-bit symbol count
// and three Huffman code-length sets: the code-length code, the literal/length code (510
// symbols: bytes 0-255, match lengths 3-256) and the position code (14 classes). Codes of up
// to 12 bits (literal/length) or 8 bits (the others) decode with one table look-up; longer
// codes continue through a small tree hung below the table.
#include <cstring>
#include <memory>

#include "compress/codec_engine.h"
#include "compress/decoders.h"

namespace trevosa {
namespace {

constexpr int kDictBits = 13;
constexpr uint32_t kDictSize = 1u << kDictBits;
constexpr int kNC = 510;            // literal/length alphabet
constexpr int kNP = kDictBits + 1;  // position classes
constexpr int kNT = 19;             // code-length alphabet
constexpr int kCBits = 9, kPBits = 4, kTBits = 5;
constexpr int kCTableBits = 12, kPTTableBits = 8;
constexpr int kMaxCodeLength = 16;
constexpr int kTreeNodes = 2 * kNC - 1;

static_assert(kNC <= 1 << kCBits && kNT <= 1 << kTBits && kNP <= 1 << kPBits);

struct Lh5State {
  uint8_t dict[kDictSize];
  uint8_t c_len[kNC];
  uint8_t pt_len[kNT];
  uint16_t c_table[1 << kCTableBits];
  uint16_t pt_table[1 << kPTTableBits];
  // Tree nodes below the tables; a node number is >= the alphabet size of its code.
  uint16_t left[kTreeNodes];
  uint16_t right[kTreeNodes];
};

[[noreturn]] void BadTable() { throw ELZHBadDecodeTable(kMsgBadDecodeTable); }

// Builds a decoding table of 2^table_bits entries for the canonical code given by the lengths.
// Only complete codes (and the empty code, which decodes everything as symbol 0) are accepted.
void MakeTable(int nchar, const uint8_t* bitlen, int table_bits, uint16_t* table, Lh5State& st) {
  uint32_t count[kMaxCodeLength + 1] = {};
  for (int i = 0; i < nchar; ++i) {
    if (bitlen[i] > kMaxCodeLength) BadTable();
    ++count[bitlen[i]];
  }
  uint32_t start[kMaxCodeLength + 2];
  uint32_t weight[kMaxCodeLength + 1];
  start[1] = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) start[len + 1] = start[len] + (count[len] << (16 - len));
  const uint32_t table_size = 1u << table_bits;
  if (start[kMaxCodeLength + 1] == 0) {  // no code at all
    std::memset(table, 0, table_size * sizeof(uint16_t));
    return;
  }
  if (start[kMaxCodeLength + 1] != 1u << 16) BadTable();

  const int shift = 16 - table_bits;
  for (int len = 1; len <= table_bits; ++len) {
    start[len] >>= shift;
    weight[len] = 1u << (table_bits - len);
  }
  for (int len = table_bits + 1; len <= kMaxCodeLength; ++len) weight[len] = 1u << (16 - len);
  for (uint32_t i = start[table_bits + 1] >> shift; i < table_size; ++i) table[i] = 0;

  uint32_t avail = static_cast<uint32_t>(nchar);
  const uint32_t mask = 1u << (15 - table_bits);
  for (int ch = 0; ch < nchar; ++ch) {
    int len = bitlen[ch];
    if (len == 0) continue;
    uint32_t k = start[len];
    uint32_t next = k + weight[len];
    if (len <= table_bits) {
      for (uint32_t i = k; i < next; ++i) table[i] = static_cast<uint16_t>(ch);
    } else {
      uint16_t* slot = &table[k >> shift];
      for (int steps = len - table_bits; steps > 0; --steps) {
        if (*slot == 0) {
          if (avail >= kTreeNodes) BadTable();
          st.left[avail] = st.right[avail] = 0;
          *slot = static_cast<uint16_t>(avail++);
        } else if (*slot < nchar) {
          BadTable();  // a leaf where a longer code continues: not a prefix code
        }
        slot = (k & mask) ? &st.right[*slot] : &st.left[*slot];
        k <<= 1;
      }
      *slot = static_cast<uint16_t>(ch);
    }
    start[len] = next;
  }
}

class Lh5Decoder {
 public:
  Lh5Decoder(TCompThreadSafety& engine, Lh5State& st) : engine_(engine), st_(st) { Fill(0); }

  void Run(int32_t expanded_size) {
    std::memset(st_.dict, ' ', sizeof st_.dict);
    uint32_t pos = 0;
    int64_t produced = 0;
    while (produced < expanded_size) {
      uint32_t c = DecodeSymbol();
      if (c < 256) {
        st_.dict[pos] = static_cast<uint8_t>(c);
        engine_.WriteByte(static_cast<uint8_t>(c));
        pos = (pos + 1) & (kDictSize - 1);
        ++produced;
      } else {
        uint32_t length = c - 253;
        uint32_t from = pos - DecodePosition() - 1;
        produced += length;
        for (uint32_t k = 0; k < length; ++k) {
          uint8_t b = st_.dict[(from + k) & (kDictSize - 1)];
          st_.dict[pos] = b;
          engine_.WriteByte(b);
          pos = (pos + 1) & (kDictSize - 1);
        }
      }
    }
  }

 private:
  // The top 16 bits of bits_ are the bit buffer of the method; below them lie up to 7 bits
  // already read from the next byte. Bytes are read only as the method would read them.
  uint32_t Peek16() const { return bits_ >> 16; }

  void Fill(int n) {  // n from 0 to 16
    bits_ <<= n;
    avail_ -= n;
    while (avail_ < 16) {
      uint8_t b = engine_.EndOfInput() ? 0 : engine_.ReadByte();
      bits_ |= static_cast<uint32_t>(b) << (24 - avail_);
      avail_ += 8;
    }
  }

  uint32_t GetBits(int n) {  // n from 0 to 16
    if (n == 0) return 0;
    uint32_t v = bits_ >> (32 - n);
    Fill(n);
    return v;
  }

  // Walks the tree below a table entry, testing the bit buffer from bit `first_bit` down.
  uint32_t WalkTree(uint32_t node, uint32_t nchar, int first_bit) const {
    uint32_t mask = 1u << (16 + first_bit);
    while (node >= nchar) {
      if (mask < (1u << 16)) BadTable();
      node = (bits_ & mask) ? st_.right[node] : st_.left[node];
      mask >>= 1;
    }
    return node;
  }

  // Code lengths of the code-length code (zero_run_index 3) or of the position code (none).
  void ReadPtLengths(int nn, int nbit, int zero_run_index) {
    int n = static_cast<int>(GetBits(nbit));
    if (n == 0) {
      uint32_t c = GetBits(nbit);
      if (c >= static_cast<uint32_t>(nn)) BadTable();
      std::memset(st_.pt_len, 0, sizeof st_.pt_len);
      for (uint16_t& e : st_.pt_table) e = static_cast<uint16_t>(c);
      return;
    }
    if (n > nn) BadTable();
    int i = 0;
    while (i < n) {
      int c = static_cast<int>(bits_ >> 29);
      if (c == 7) {  // 7 is followed by a run of 1 bits, each adding one
        uint32_t mask = 1u << 28;
        while (mask >= (1u << 16) && (bits_ & mask)) {
          mask >>= 1;
          ++c;
        }
        if (c > kMaxCodeLength) BadTable();
      }
      Fill(c < 7 ? 3 : c - 3);
      st_.pt_len[i++] = static_cast<uint8_t>(c);
      if (i == zero_run_index) {
        int run = static_cast<int>(GetBits(2));
        if (i + run > nn) BadTable();
        while (run-- > 0) st_.pt_len[i++] = 0;
      }
    }
    while (i < nn) st_.pt_len[i++] = 0;
    MakeTable(nn, st_.pt_len, kPTTableBits, st_.pt_table, st_);
  }

  void ReadCLengths() {
    int n = static_cast<int>(GetBits(kCBits));
    if (n == 0) {
      uint32_t c = GetBits(kCBits);
      if (c >= kNC) BadTable();
      std::memset(st_.c_len, 0, sizeof st_.c_len);
      for (uint16_t& e : st_.c_table) e = static_cast<uint16_t>(c);
      return;
    }
    if (n > kNC) BadTable();
    int i = 0;
    while (i < n) {
      uint32_t c = st_.pt_table[Peek16() >> 8];
      if (c >= kNT) c = WalkTree(c, kNT, 7);
      Fill(st_.pt_len[c]);
      if (c <= 2) {
        int run = c == 0 ? 1 : c == 1 ? static_cast<int>(GetBits(4)) + 3 : static_cast<int>(GetBits(kCBits)) + 20;
        if (i + run > kNC) BadTable();
        std::memset(st_.c_len + i, 0, static_cast<size_t>(run));
        i += run;
      } else {
        st_.c_len[i++] = static_cast<uint8_t>(c - 2);
      }
    }
    std::memset(st_.c_len + i, 0, static_cast<size_t>(kNC - i));
    MakeTable(kNC, st_.c_len, kCTableBits, st_.c_table, st_);
  }

  uint32_t DecodeSymbol() {
    if (block_left_ == 0) {
      block_left_ = static_cast<uint16_t>(GetBits(16));
      ReadPtLengths(kNT, kTBits, 3);
      ReadCLengths();
      ReadPtLengths(kNP, kPBits, -1);
    }
    --block_left_;
    uint32_t c = st_.c_table[Peek16() >> (16 - kCTableBits)];
    if (c >= kNC) c = WalkTree(c, kNC, 15 - kCTableBits);
    Fill(st_.c_len[c]);
    return c;
  }

  // Distance minus one: class 0 is 0, class j is 2^(j-1) plus j-1 further bits.
  uint32_t DecodePosition() {
    uint32_t j = st_.pt_table[Peek16() >> (16 - kPTTableBits)];
    if (j >= kNP) j = WalkTree(j, kNP, 15 - kPTTableBits);
    Fill(st_.pt_len[j]);
    if (j == 0) return 0;
    return (1u << (j - 1)) + GetBits(static_cast<int>(j - 1));
  }

  TCompThreadSafety& engine_;
  Lh5State& st_;
  uint32_t bits_ = 0;
  int avail_ = 0;
  uint16_t block_left_ = 0;
};

}  // namespace

void DecodeLH5(TCompThreadSafety& engine, int32_t expanded_size) {
  if (expanded_size <= 0) return;
  auto st = std::make_unique<Lh5State>();
  Lh5Decoder decoder(engine, *st);
  decoder.Run(expanded_size);
}

}  // namespace trevosa
