// LHA -lh5-: LZSS over an 8192-byte dictionary. Each block starts with a 16-bit symbol count
// and three Huffman code-length sets: the code-length code, the literal/length code (510
// symbols: bytes 0-255, match lengths 3-256) and the position code (14 classes). Codes of up
// to 12 bits (literal/length) or 8 bits (the others) decode with one table look-up; longer
// codes continue through a small tree hung below the table.
//
// Symbols are decoded in runs while the engine's input buffer holds enough bytes for the
// whole run: the bit buffer is then refilled once per symbol without a branch, and a
// position decodes with one look-up that also gives its extra bits. Near the end of the input
// buffer symbols go one at a time, reading the stream exactly when the bit buffer needs it.
#include <algorithm>
#include <bit>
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

constexpr uint32_t kMaxMatch = 256;
// Output goes into a linear window behind 8192 bytes of history, so matches copy straight
// from earlier output; when the window is full its last 8192 bytes move to the front.
constexpr uint32_t kWindowSize = kDictSize + 65536;
constexpr uint32_t kCopyStep = 16;

// Most bits one symbol takes: a literal/length code, a position code and 12 extra bits.
constexpr int kMaxSymbolBits = 2 * kMaxCodeLength + kDictBits - 1;
static_assert(kMaxSymbolBits <= 56 - 8);
// A run of n symbols reads at most (63 + kMaxSymbolBits * (n - 2)) / 8 + 8 bytes of the
// buffer; kRunSlack + kBytesPerSymbol * n bounds that from above.
constexpr size_t kRunSlack = 16, kBytesPerSymbol = 6;
static_assert(kBytesPerSymbol * 8 >= kMaxSymbolBits && kRunSlack * 8 >= 63 + 8 * 8 - 2 * kMaxSymbolBits);

struct Lh5State {
  // A match may end 255 past the window; a short match's copy writes up to 31 past its start.
  uint8_t window[kWindowSize + kMaxMatch + kCopyStep];
  uint8_t c_len[kNC];
  uint8_t pt_len[kNT];
  // Literal/length table: symbol << 6 | code length for a leaf, kTreeEntry | node otherwise.
  // Literals are the entries below kMatchEntry.
  uint16_t c_table[1 << kCTableBits];
  uint16_t pt_table[1 << kPTTableBits];
  // Position table of the block: a PositionEntry per first-level entry of the position code.
  uint32_t pos_table[1 << kPTTableBits];
  // Tree nodes below the tables; a node number is >= the alphabet size of its code.
  uint16_t left[kTreeNodes];
  uint16_t right[kTreeNodes];
};

constexpr uint16_t kTreeEntry = 0x8000;
constexpr uint16_t kMatchEntry = 256 << 6;
constexpr uint32_t kLeafEntry(uint32_t symbol, uint32_t length) { return symbol << 6 | length; }

// Position class j with its code length: bits taken (code and extra bits) << 24 | extra bits
// << 16 | the distance minus one that the extra bits add to.
inline uint32_t PositionEntry(uint32_t j, uint32_t code_length) {
  const uint32_t extra = j > 1 ? j - 1 : 0;
  const uint32_t base = j > 0 ? 1u << (j - 1) : 0;
  return (code_length + extra) << 24 | extra << 16 | base;
}
constexpr uint32_t kPositionTree = 0x80000000;  // | node: the code continues in the tree

inline uint64_t LoadBigEndian64(const uint8_t* p) {
#if defined(__GNUC__)
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
#else
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
#endif
}

[[noreturn]] void BadTable() { throw ELZHBadDecodeTable(kMsgBadDecodeTable); }

// Builds a decoding table of 2^table_bits entries for the canonical code given by the lengths
// of the first `used` of the alphabet's nchar symbols (the others have none). Only complete
// codes (and the empty code, which decodes everything as symbol 0) are accepted. With
// with_lengths, a first-level entry holds kLeafEntry(symbol, length) for a leaf and
// kTreeEntry | node where a longer code continues below.
template <bool with_lengths>
void MakeTable(int nchar, int used, const uint8_t* bitlen, int table_bits, uint16_t* table, Lh5State& st) {
  uint32_t count[kMaxCodeLength + 1] = {};
  for (int i = 0; i < used; ++i) {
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
  for (int ch = 0; ch < used; ++ch) {
    int len = bitlen[ch];
    if (len == 0) continue;
    uint32_t k = start[len];
    uint32_t next = k + weight[len];
    if (len <= table_bits) {
      const auto entry = static_cast<uint16_t>(with_lengths ? kLeafEntry(ch, len) : ch);
      if (next - k >= 4) {  // a code's entries start at a multiple of their count
        const uint64_t four = entry * 0x0001000100010001ull;
        for (uint32_t i = k; i < next; i += 4) std::memcpy(&table[i], &four, sizeof four);
      } else {
        for (uint32_t i = k; i < next; ++i) table[i] = entry;
      }
    } else {
      // First step from the table, the others through the tree's nodes.
      uint16_t* first = &table[k >> shift];
      if (*first == 0) {
        if (avail >= kTreeNodes) BadTable();
        st.left[avail] = st.right[avail] = 0;
        *first = static_cast<uint16_t>(with_lengths ? kTreeEntry | avail : avail);
        ++avail;
      } else if (with_lengths ? !(*first & kTreeEntry) : *first < nchar) {
        BadTable();  // a leaf where a longer code continues: not a prefix code
      }
      uint32_t node = with_lengths ? *first & ~uint32_t{kTreeEntry} : *first;
      uint16_t* slot = (k & mask) ? &st.right[node] : &st.left[node];
      k <<= 1;
      for (int steps = len - table_bits - 1; steps > 0; --steps) {
        if (*slot == 0) {
          if (avail >= kTreeNodes) BadTable();
          st.left[avail] = st.right[avail] = 0;
          *slot = static_cast<uint16_t>(avail++);
        } else if (*slot < nchar) {
          BadTable();
        }
        slot = (k & mask) ? &st.right[*slot] : &st.left[*slot];
        k <<= 1;
      }
      *slot = static_cast<uint16_t>(ch);
    }
    start[len] = next;
  }
}

#if defined(__GNUC__)
#define LH5_INLINE inline __attribute__((always_inline))
#else
#define LH5_INLINE inline
#endif

// Copies a match whole, forward: one that overlaps itself repeats what it wrote. Whole steps
// may write past the match, up to 2 * kCopyStep - 1 bytes past its start for a short one;
// later output rewrites them, and the window has the slack. Most matches are short, so two
// steps come before the loop's first test. Every output position has the dictionary's 8192
// bytes of history before it and no distance is longer, which GCC's 32-bit array-bounds
// analysis cannot prove.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
LH5_INLINE void CopyMatch(uint8_t* to, uint32_t distance, uint32_t length) {
  const uint8_t* from = to - distance;
  if (distance >= kCopyStep) {
    std::memcpy(to, from, kCopyStep);
    std::memcpy(to + kCopyStep, from + kCopyStep, kCopyStep);
    for (uint32_t k = 2 * kCopyStep; k < length; k += kCopyStep) std::memcpy(to + k, from + k, kCopyStep);
  } else if (distance >= 8) {
    for (uint32_t k = 0; k < length; k += 8) std::memcpy(to + k, from + k, 8);
  } else {
    for (uint32_t k = 0; k < length; ++k) to[k] = from[k];
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The decoder's registers: bit buffer, buffer cursors and block counter. The hot loop works on
// a local copy whose address never escapes, so the compiler keeps it in registers; the rare
// block headers are read on a second copy.
class Lh5Bits {
 public:
  Lh5Bits(TCompThreadSafety& engine, Lh5State& st) : io_(engine), st_(&st) { Fill(0); }

  uint16_t block_left() const { return block_left_; }
  void Store() { io_.Store(); }

  // Block header: symbol count and the three code-length sets.
  void StartBlock() {
    block_left_ = static_cast<uint16_t>(GetBits(16));
    ReadPtLengths(kNT, kTBits, 3);
    ReadCLengths();
    ReadPtLengths(kNP, kPBits, -1);
    MakePositionTable();
  }

  LH5_INLINE uint32_t DecodeSymbol() {
    --block_left_;
    uint32_t e = st_->c_table[Peek16() >> (16 - kCTableBits)];
    if (e & kTreeEntry) {
      uint32_t c = WalkTree(e & ~uint32_t{kTreeEntry}, kNC, 15 - kCTableBits);
      Fill(st_->c_len[c]);
      return c;
    }
    Fill(static_cast<int>(e & 63));
    return e >> 6;
  }

  // Distance minus one: class 0 is 0, class j is 2^(j-1) plus j-1 further bits.
  LH5_INLINE uint32_t DecodePosition() {
    uint32_t j = st_->pt_table[Peek16() >> (16 - kPTTableBits)];
    if (j >= kNP) j = WalkTree(j, kNP, 15 - kPTTableBits);
    Fill(st_->pt_len[j]);
    if (j == 0) return 0;
    return (1u << (j - 1)) + GetBits(static_cast<int>(j - 1));
  }

  // Decodes one symbol into w at p; gives the position after it.
  LH5_INLINE uint32_t DecodeOne(uint8_t* const w, uint32_t p) {
    const uint32_t c = DecodeSymbol();
    if (c < 256) {
      w[p] = static_cast<uint8_t>(c);
      return p + 1;
    }
    const uint32_t length = c - 253;
    CopyMatch(w + p, DecodePosition() + 1, length);
    return p + length;
  }

  // Symbols that can be decoded as a run from the input buffer alone (at most `most`).
  size_t RunLength(size_t most) const {
    const size_t buffered = io_.BufferedInput();
    return buffered < kRunSlack ? 0 : std::min(most, (buffered - kRunSlack) / kBytesPerSymbol);
  }

  // Decodes n >= 1 symbols of the block into w from p on, stopping early once p reaches lim;
  // the input buffer must hold RunLength(n) bytes. Reads nothing from the stream: the bit
  // buffer may hold fewer than 16 bits afterwards, until TopUp().
  LH5_INLINE uint32_t DecodeRun(uint8_t* const w, uint32_t p, const uint32_t lim, const size_t n) {
    const uint16_t* const c_table = st_->c_table;
    const uint32_t* const pos_table = st_->pos_table;
    uint64_t bits = bits_;
    int avail = avail_;
    const uint8_t* in = io_.PeekInput();
    size_t left = n;
    do {
      // At least 12 bits are left from the symbol before, so the look-up need not wait for
      // the refill.
      uint32_t e = c_table[bits >> (64 - kCTableBits)];
      bits |= LoadBigEndian64(in) >> avail;
      in += (63 - avail) >> 3;
      avail |= 56;
      if (e < kMatchEntry) {
        bits <<= e & 63;
        avail -= static_cast<int>(e & 63);
        w[p++] = static_cast<uint8_t>(e >> 6);
        continue;
      }
      if (e & kTreeEntry) [[unlikely]] {
        const uint32_t c = WalkTree(bits, e & ~uint32_t{kTreeEntry}, kNC, 15 - kCTableBits);
        e = kLeafEntry(c, st_->c_len[c]);
      }
      bits <<= e & 63;
      avail -= static_cast<int>(e & 63);
      if (e < kMatchEntry) {
        w[p++] = static_cast<uint8_t>(e >> 6);
        continue;
      }
      uint32_t pe = pos_table[bits >> (64 - kPTTableBits)];
      if (pe & kPositionTree) [[unlikely]] {
        const uint32_t j = WalkTree(bits, pe & ~kPositionTree, kNP, 15 - kPTTableBits);
        pe = PositionEntry(j, st_->pt_len[j]);
      }
      const uint32_t taken = pe >> 24;
      const uint32_t extra = static_cast<uint32_t>(std::rotl(bits, static_cast<int>(taken))) & ((1u << ((pe >> 16) & 0xFF)) - 1);
      bits <<= taken;
      avail -= static_cast<int>(taken);
      const uint32_t length = (e >> 6) - 253;
      CopyMatch(w + p, (pe & 0xFFFF) + extra + 1, length);
      p += length;
    } while (--left > 0 && p < lim);
    block_left_ = static_cast<uint16_t>(block_left_ - (n - left));
    io_.TakeInput(static_cast<size_t>(in - io_.PeekInput()));
    bits_ = bits;
    avail_ = avail;
    return p;
  }
  // Brings the bit buffer back to 16 bits or more, reading the stream if it must.
  void TopUp() { Fill(0); }

  void WriteBytes(const uint8_t* p, uint32_t n) { io_.WriteBytes(p, n); }
  void FillAndFlush(const uint8_t* p, uint32_t n) { io_.FillAndFlush(p, n); }
  uint32_t OutputRoom() const { return io_.OutputRoom(); }

 private:
  // The top 16 bits of bits_ are the bit buffer of the method; below them lie bits already
  // read from the following bytes. Within a block of the engine's input the reader takes
  // several bytes at once; across a block boundary it reads byte by byte, exactly when the
  // bit buffer needs the next byte, so the stream is read when the method would read it.
  uint32_t Peek16() const { return static_cast<uint32_t>(bits_ >> 48); }

  LH5_INLINE void Fill(int n) {  // n from 0 to 16
    bits_ <<= n;
    avail_ -= n;
    if (avail_ >= 16) return;
    if (io_.BufferedInput() >= 8) {
      // Eight bytes at once; those that fit whole are taken. The bits of the next byte that
      // come along are its true bits, so OR-ing that byte in again later changes nothing.
      bits_ |= LoadBigEndian64(io_.PeekInput()) >> avail_;
      io_.TakeInput(static_cast<size_t>((63 - avail_) >> 3));
      avail_ |= 56;
      return;
    }
    while (avail_ < 16) {
      uint8_t b = io_.EndOfInput() ? 0 : io_.ReadByte();
      bits_ |= static_cast<uint64_t>(b) << (56 - avail_);
      avail_ += 8;
    }
  }

  LH5_INLINE uint32_t GetBits(int n) {  // n from 0 to 16
    if (n == 0) return 0;
    uint32_t v = static_cast<uint32_t>(bits_ >> (64 - n));
    Fill(n);
    return v;
  }

  // Walks the tree below a table entry, testing the bit buffer from bit `first_bit` down.
  LH5_INLINE uint32_t WalkTree(uint32_t node, uint32_t nchar, int first_bit) const {
    return WalkTree(bits_, node, nchar, first_bit);
  }
  uint32_t WalkTree(uint64_t bits, uint32_t node, uint32_t nchar, int first_bit) const {
    uint64_t mask = uint64_t{1} << (48 + first_bit);
    while (node >= nchar) {
      if (mask < (uint64_t{1} << 48)) BadTable();
      node = (bits & mask) ? st_->right[node] : st_->left[node];
      mask >>= 1;
    }
    return node;
  }

  void MakePositionTable() {
    for (uint32_t i = 0; i < (1u << kPTTableBits); ++i) {
      const uint32_t j = st_->pt_table[i];
      st_->pos_table[i] = j >= kNP ? kPositionTree | j : PositionEntry(j, st_->pt_len[j]);
    }
  }

  // Code lengths of the code-length code (zero_run_index 3) or of the position code (none).
  void ReadPtLengths(int nn, int nbit, int zero_run_index) {
    int n = static_cast<int>(GetBits(nbit));
    if (n == 0) {
      uint32_t c = GetBits(nbit);
      if (c >= static_cast<uint32_t>(nn)) BadTable();
      std::memset(st_->pt_len, 0, sizeof st_->pt_len);
      for (uint16_t& e : st_->pt_table) e = static_cast<uint16_t>(c);
      return;
    }
    if (n > nn) BadTable();
    int i = 0;
    while (i < n) {
      int c = static_cast<int>(bits_ >> 61);
      if (c == 7) {  // 7 is followed by a run of 1 bits, each adding one
        uint64_t mask = uint64_t{1} << 60;
        while (mask >= (uint64_t{1} << 48) && (bits_ & mask)) {
          mask >>= 1;
          ++c;
        }
        if (c > kMaxCodeLength) BadTable();
      }
      Fill(c < 7 ? 3 : c - 3);
      st_->pt_len[i++] = static_cast<uint8_t>(c);
      if (i == zero_run_index) {
        int run = static_cast<int>(GetBits(2));
        if (i + run > nn) BadTable();
        while (run-- > 0) st_->pt_len[i++] = 0;
      }
    }
    while (i < nn) st_->pt_len[i++] = 0;
    MakeTable<false>(nn, n, st_->pt_len, kPTTableBits, st_->pt_table, *st_);
  }

  void ReadCLengths() {
    int n = static_cast<int>(GetBits(kCBits));
    if (n == 0) {
      uint32_t c = GetBits(kCBits);
      if (c >= kNC) BadTable();
      std::memset(st_->c_len, 0, sizeof st_->c_len);
      for (uint16_t& e : st_->c_table) e = static_cast<uint16_t>(kLeafEntry(c, 0));  // no bits
      return;
    }
    if (n > kNC) BadTable();
    int i = 0;
    while (i < n) {
      uint32_t c = st_->pt_table[Peek16() >> 8];
      if (c >= kNT) c = WalkTree(c, kNT, 7);
      Fill(st_->pt_len[c]);
      if (c <= 2) {
        int run = c == 0 ? 1 : c == 1 ? static_cast<int>(GetBits(4)) + 3 : static_cast<int>(GetBits(kCBits)) + 20;
        if (i + run > kNC) BadTable();
        std::memset(st_->c_len + i, 0, static_cast<size_t>(run));
        i += run;
      } else {
        st_->c_len[i++] = static_cast<uint8_t>(c - 2);
      }
    }
    std::memset(st_->c_len + i, 0, static_cast<size_t>(kNC - i));
    MakeTable<true>(kNC, n, st_->c_len, kCTableBits, st_->c_table, *st_);
  }

  EngineIo io_;
  Lh5State* st_;
  uint64_t bits_ = 0;
  int avail_ = 0;  // valid bits in bits_, from the top
  uint16_t block_left_ = 0;
};

void Decode(TCompThreadSafety& engine, Lh5State& st, int32_t expanded_size) {
  uint8_t* const w = st.window;
  std::memset(w, ' ', kDictSize);  // the dictionary starts as spaces
  Lh5Bits h(engine, st);
  uint32_t p = kDictSize;       // next output position in the window
  uint32_t handed = kDictSize;  // output before this has gone to the engine
  int64_t remaining = expanded_size;
  while (remaining > 0) {
    const uint32_t start = p;
    const uint32_t stop = p + static_cast<uint32_t>(std::min<int64_t>(remaining, kWindowSize - p));
    // The engine writes its full buffer once the byte after it arrives; output is handed over
    // by then, so stream reads and writes keep the order of a byte-by-byte hand-over.
    uint32_t hand_at = handed + h.OutputRoom();
    while (p < stop) {
      if (h.block_left() == 0) {
        Lh5Bits header = h;
        header.StartBlock();
        h = header;
      }
      if (const size_t run = h.RunLength(h.block_left()); run > 0) {
        // A run reads nothing from the stream, so the engine's writes it passes can wait for
        // its end: they still come before the next read.
        p = h.DecodeRun(w, p, stop, run);
        while (p > hand_at) {
          h.FillAndFlush(w + handed, hand_at - handed);
          handed = hand_at;
          hand_at = handed + h.OutputRoom();
        }
        h.TopUp();
        continue;
      }
      p = h.DecodeOne(w, p);
      if (p > hand_at) {
        h.FillAndFlush(w + handed, hand_at - handed);
        handed = hand_at;
        hand_at = handed + h.OutputRoom();
      }
    }
    remaining -= p - start;
    h.WriteBytes(w + handed, p - handed);
    if (remaining > 0) {  // the window is full: keep the last 8192 bytes as history
      std::memmove(w, w + p - kDictSize, kDictSize);
      p = handed = kDictSize;
    }
  }
  h.Store();
}

}  // namespace

void DecodeLH5(TCompThreadSafety& engine, int32_t expanded_size) {
  if (expanded_size <= 0) return;
  std::unique_ptr<Lh5State> st(new Lh5State);  // every part is set before it is read
  Decode(engine, *st, expanded_size);
}

}  // namespace trevosa
