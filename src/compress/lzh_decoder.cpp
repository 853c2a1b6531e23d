/*
 * Expands LZSS data whose symbols use an adaptive Huffman code and whose distances use a fixed
 * one. Each decoded symbol also updates the tree, so decoding depends on all symbols before it.
 * Output goes both to the engine and into the circular window that later matches copy from.
 */
#include <memory>

#include "compress/codec_engine.h"
#include "compress/decoders.h"
#include "compress/lzh_tree.h"

namespace trevosa {
namespace {

using namespace lzh;

// Bits most significant first; zero bits once the input has ended.
class LzhBitReader {
 public:
  explicit LzhBitReader(TCompThreadSafety& engine) : engine_(engine) {}

  int Bits(int n) {  // n from 1 to 8
    // Buffered bits sit at the top of 16, so a new byte fits below them once 8 or fewer remain:
    // with 3 left it shifts by 5.
    if (count_ <= 8) {
      uint8_t b = engine_.ReadByte();
      if (engine_.EndOfInput()) b = 0;
      buffer_ |= static_cast<uint32_t>(b) << (8 - count_);
      count_ += 8;
    }
    int value = static_cast<int>((buffer_ >> (16 - n)) & ((1u << n) - 1));
    buffer_ = (buffer_ << n) & 0xFFFF;
    count_ -= n;
    return value;
  }

 private:
  TCompThreadSafety& engine_;
  uint32_t buffer_ = 0;
  int count_ = 0;
};

struct LzhState {
  AdaptiveTree tree;
  uint8_t text[kWindowSize];
};

int DecodeSymbol(LzhState& st, LzhBitReader& in) {
  int c = st.tree.child[kRoot];
  while (c < kTreeSize) c = st.tree.child[c + in.Bits(1)];
  c -= kTreeSize;
  st.tree.Update(c);
  return c;
}

int DecodePosition(LzhBitReader& in) {
  const PositionCode& code = FixedPositionCode();
  int i = in.Bits(8);
  int upper = code.upper_of_byte[i];
  // The byte holds the code and 8 - length of the six low bits, so length - 2 are still to come: 1
  // for a 3-bit code.
  int extra = code.length_of_byte[i] - 2;
  i = (i << extra) | in.Bits(extra);
  return (upper << 6) | (i & 0x3F);
}

}  // namespace

void DecodeLZH(TCompThreadSafety& engine, int32_t expanded_size) {
  if (expanded_size <= 0) return;
  auto st = std::make_unique<LzhState>();
  // The whole window starts as spaces; a sound stream only reads the first 4036 before
  // writing them.
  for (uint8_t& b : st->text) b = ' ';
  LzhBitReader in(engine);
  int pos = kStartPosition;
  int64_t produced = 0;
  while (produced < expanded_size) {
    int c = DecodeSymbol(*st, in);
    if (c < 256) {
      engine.WriteByte(static_cast<uint8_t>(c));
      st->text[pos] = static_cast<uint8_t>(c);
      pos = (pos + 1) & (kWindowSize - 1);
      ++produced;
    } else {
      int start = (pos - DecodePosition(in) - 1) & (kWindowSize - 1);
      int length = c - 253;
      // Copied byte by byte because a match may overlap its own output: distance 1 repeats the
      // last byte.
      for (int k = 0; k < length; ++k) {
        uint8_t b = st->text[(start + k) & (kWindowSize - 1)];
        engine.WriteByte(b);
        st->text[pos] = b;
        pos = (pos + 1) & (kWindowSize - 1);
      }
      produced += length;
    }
  }
}

}  // namespace trevosa
