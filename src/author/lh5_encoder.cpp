#include "author/lh5_encoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "author/lh5_block.h"
#include "author/lh5_match_finder.h"
#include "author/msb_bit_writer.h"
#include "base/exceptions.h"

namespace trevosa::author {
namespace {

using namespace lh5;

// Input is parsed a chunk at a time; a chunk's symbols (at most one per byte) fit the 16-bit
// count of a block, and the chunk is then cut into the blocks that code it smallest.
constexpr uint32_t kMaxChunk = 65024;
// History, a chunk and a longest match beyond it. Before each chunk the window moves by a
// multiple of 8192 so that the hash chains keep their positions modulo 8192.
constexpr uint32_t kBufSize = 2 * kDictSize + kMaxChunk + kMaxMatch;
constexpr uint32_t kSlack = 8;           // CommonLength reads whole 8-byte words
constexpr uint32_t kMinSplitSymbols = 2048;  // no block is cut shorter (but the last of a chunk)
// Matches up to this long are checked against the cost of their bytes as literals.
constexpr uint32_t kPricedLength = 4;
// Before there are codes to price them, a three-byte match this far back is taken to cost
// more than three literals.
constexpr uint32_t kFarForThree = 4096;

struct LevelParams {
  uint32_t chain;  // candidates tried per position
  uint32_t nice;   // a match this long is taken without looking further
  uint32_t lazy;   // a match shorter than this waits a byte for a longer one (0: greedy)
  uint32_t good;   // after a match this long, the next byte tries a quarter of the chain
  bool optimal;
};

LevelParams ParamsOf(Lh5Level level) {
  switch (level) {
    case Lh5Level::kFast: return {8, 32, 0, 0, false};
    case Lh5Level::kBest: return {64, 128, 0, 0, true};
    case Lh5Level::kDefault: break;
  }
  return {16, 128, 32, 16, false};
}

// Whether a match one byte on is worth a literal more than the held one: it must be longer,
// and one byte longer does not pay for a position more than two classes further back.
bool Outweighs(const Match& next, const Match& held) {
  if (next.length <= held.length) return false;
  return next.length > held.length + 1 || PositionClass(next.distance - 1) <= PositionClass(held.distance - 1) + 2;
}

// Bit costs of literals, lengths and positions under the codes the frequencies give; every
// symbol counts once more than it occurs so that unused ones get a finite price.
struct Costs {
  uint32_t c[kNC];
  uint32_t p[kNP];

  void From(const BlockFrequencies& f) {
    uint32_t freq[kNC];
    uint8_t len[kNC];
    for (int i = 0; i < kNC; ++i) freq[i] = f.c[i] + 1;
    HuffmanLengths(freq, kNC, kMaxCodeBits, len);
    for (int i = 0; i < kNC; ++i) c[i] = len[i];
    for (int j = 0; j < kNP; ++j) freq[j] = f.p[j] + 1;
    HuffmanLengths(freq, kNP, kMaxCodeBits, len);
    for (int j = 0; j < kNP; ++j) p[j] = len[j] + (j > 1 ? j - 1 : 0);
  }
  uint32_t Distance(uint32_t distance) const { return p[PositionClass(distance - 1)]; }
};

// Scratch of the cost-based parser, sized for one chunk.
struct OptimalScratch {
  std::vector<uint32_t> first = std::vector<uint32_t>(kMaxChunk + 1);  // into candidates, per position
  std::vector<uint32_t> candidates;  // length << 16 | distance, lengths rising
  std::vector<uint32_t> cost = std::vector<uint32_t>(kMaxChunk + 1);
  std::vector<uint32_t> step = std::vector<uint32_t>(kMaxChunk + 1);  // how a position is reached
  std::vector<uint32_t> path;
};

struct PlannedBlock {
  uint32_t end_leaf;
  BlockFrequencies freq;
};

class VectorSink : public ByteSink {
 public:
  explicit VectorSink(std::vector<uint8_t>& v) : v_(v) {}
  void Put(const uint8_t* data, size_t size) override { v_.insert(v_.end(), data, data + size); }

 private:
  std::vector<uint8_t>& v_;
};

}  // namespace

struct Lh5Encoder::State {
  // The buffers are left uninitialised: every byte is written before it counts.
  State(ByteSink& sink, Lh5Level level)
      : buf(new uint8_t[kBufSize + kSlack]), code(new uint16_t[kMaxChunk]), distance(new uint16_t[kMaxChunk]) {
    Restart(sink, level);
  }

  // Makes the state that of a new stream; the buffers stay.
  void Restart(ByteSink& sink, Lh5Level level) {
    out = &sink;
    params = ParamsOf(level);
    fill = pos = 0;
    std::memset(buf.get(), 0, kSlack);
    finder.Reset();
    symbols = 0;
    have_estimate = false;
    bits = MsbBitWriter();
    bytes_out = 0;
    finished = false;
  }

  ByteSink* out = nullptr;
  LevelParams params{};
  std::unique_ptr<uint8_t[]> buf;
  uint32_t fill = 0;  // bytes in buf, followed by kSlack zero bytes
  uint32_t pos = 0;   // first byte not yet parsed
  MatchFinder finder;
  std::unique_ptr<uint16_t[]> code, distance;  // symbols of the chunk
  uint32_t symbols = 0;
  // Bit costs under the codes of the chunk before, once there is one.
  Costs estimate;
  bool have_estimate = false;
  std::vector<BlockFrequencies> leaves;
  std::vector<PlannedBlock> planned;
  std::unique_ptr<OptimalScratch> optimal;
  MsbBitWriter bits;
  uint64_t bytes_out = 0;
  bool finished = false;

  void Literal(uint8_t c) { code[symbols++] = c; }
  void Copy(uint32_t length, uint32_t dist) {
    code[symbols] = MatchSymbol(length);
    distance[symbols++] = static_cast<uint16_t>(dist - 1);
  }

  // Inserts p and reports each candidate longer than those before it (at least `above`
  // bytes), nearest first, up to max bytes long.
  template <class OnMatch>
  void Search(uint32_t p, uint32_t max, uint32_t above, uint32_t chain, OnMatch on_match) {
    const int32_t near3 = finder.Nearest3(buf.get(), p);
    int32_t cand = finder.Insert(buf.get(), p);
    if (above >= max) return;
    const int32_t limit = p > kDictSize ? static_cast<int32_t>(p - kDictSize) : 0;
    const uint8_t* cur = buf.get() + p;
    uint32_t best = above;
    if (above < kMinMatch && near3 >= limit) {  // the chains hold four-byte matches
      const uint32_t len = MatchFinder::CommonLength(buf.get() + near3, cur, max);
      if (len >= kMinMatch) {
        best = len;
        on_match(len, p - static_cast<uint32_t>(near3));
        if (len >= params.nice || len == max) return;
      }
    }
    while (cand >= limit && chain-- > 0) {
      const uint8_t* c = buf.get() + cand;
      if (c[best] == cur[best]) {
        const uint32_t len = MatchFinder::CommonLength(c, cur, max);
        if (len > best) {
          best = len;
          on_match(len, p - static_cast<uint32_t>(cand));
          if (len >= params.nice || len == max) return;
        }
      }
      const int32_t next = finder.Next(cand);
      if (next >= cand) return;  // the slot was reused by a newer position: the chain ends
      cand = next;
    }
  }

  // Longest match at p longer than `above`, with p inserted.
  Match Longest(uint32_t p, uint32_t above) {
    Match m;
    if (p + kMinMatch > fill) return m;
    if (p + 1 + kMinMatch <= fill) finder.Prefetch(buf.get(), p + 1);  // the next call's
    const uint32_t chain = params.good && above >= params.good ? params.chain / 4 : params.chain;
    Search(p, std::min(kMaxMatch, fill - p), above, chain, [&](uint32_t len, uint32_t dist) {
      m = {len, dist};
    });
    if (m.length > 0 && m.length <= kPricedLength) {
      // A short match must cost fewer bits than its bytes as literals.
      if (have_estimate) {
        uint32_t literals = 0;
        for (uint32_t k = 0; k < m.length; ++k) literals += estimate.c[buf[p + k]];
        if (estimate.c[MatchSymbol(m.length)] + estimate.Distance(m.distance) >= literals) m = {};
      } else if (m.length == kMinMatch && m.distance > kFarForThree) {
        m = {};
      }
    }
    return m;
  }

  void InsertRange(uint32_t from, uint32_t to) {
    to = std::min(to, fill >= kMinMatch ? fill - kMinMatch + 1 : 0);
    for (uint32_t q = from; q < to; ++q) finder.Insert(buf.get(), q);
  }

  // Greedy, or lazy: a match is held back one byte to see whether the next one is longer.
  void ParseGreedyOrLazy(uint32_t end) {
    uint32_t p = pos;
    Match held;
    while (p < end) {
      const Match m = Longest(p, held.length ? held.length : kMinMatch - 1);
      if (held.length) {
        if (Outweighs(m, held)) {
          Literal(buf[p - 1]);
          held = m;
          ++p;
          continue;
        }
        Copy(held.length, held.distance);
        const uint32_t stop = p - 1 + held.length;
        InsertRange(p + 1, stop);
        p = stop;
        held = {};
        continue;
      }
      if (m.length >= kMinMatch) {
        if (m.length < params.lazy) {
          held = m;
          ++p;
          continue;
        }
        Copy(m.length, m.distance);
        InsertRange(p + 1, p + m.length);
        p += m.length;
        continue;
      }
      Literal(buf[p]);
      ++p;
    }
    if (held.length) {
      Copy(held.length, held.distance);
      const uint32_t stop = p - 1 + held.length;
      InsertRange(p, stop);
      p = stop;
    }
    pos = p;
  }

  // Cost-based parsing: every match candidate of every position in [pos, end), then the
  // cheapest path through them under the codes of a first parse, twice.
  void ParseOptimal(uint32_t end) {
    if (!optimal) optimal = std::make_unique<OptimalScratch>();
    OptimalScratch& s = *optimal;
    const uint32_t n = end - pos;
    s.candidates.clear();
    for (uint32_t i = 0; i < n;) {
      const uint32_t p = pos + i;
      s.first[i] = static_cast<uint32_t>(s.candidates.size());
      if (p + kMinMatch > fill) {
        ++i;
        continue;
      }
      const uint32_t max = std::min(kMaxMatch, end - p);
      uint32_t longest = 0;
      Search(p, max, kMinMatch - 1, params.chain, [&](uint32_t len, uint32_t dist) {
        s.candidates.push_back(len << 16 | dist);
        longest = len;
      });
      ++i;
      if (longest >= params.nice) {  // taken whole: the positions inside get no candidates
        InsertRange(p + 1, p + longest);
        for (uint32_t k = 1; k < longest; ++k) s.first[i++] = static_cast<uint32_t>(s.candidates.size());
      }
    }
    s.first[n] = static_cast<uint32_t>(s.candidates.size());

    // First estimate: the longest candidate wherever there is one.
    BlockFrequencies f;
    for (uint32_t i = 0; i < n;) {
      if (s.first[i] == s.first[i + 1]) {
        ++f.c[buf[pos + i]];
        ++i;
        continue;
      }
      const uint32_t m = s.candidates[s.first[i + 1] - 1];
      ++f.c[MatchSymbol(m >> 16)];
      ++f.p[PositionClass((m & 0xFFFF) - 1)];
      i += m >> 16;
    }
    Costs costs;
    for (int round = 0; round < 2; ++round) {
      costs.From(f);
      CheapestPath(n, costs);
      f = BlockFrequencies();
      for (uint32_t k = static_cast<uint32_t>(s.path.size()); k-- > 0;) {
        const uint32_t st = s.path[k];
        if ((st >> 16) == 1) {
          ++f.c[st & 0xFF];
        } else {
          ++f.c[MatchSymbol(st >> 16)];
          ++f.p[PositionClass((st & 0xFFFF) - 1)];
        }
      }
    }
    for (uint32_t k = static_cast<uint32_t>(s.path.size()); k-- > 0;) {
      const uint32_t st = s.path[k];
      if ((st >> 16) == 1) {
        Literal(static_cast<uint8_t>(st));
      } else {
        Copy(st >> 16, st & 0xFFFF);
      }
    }
    pos = end;
  }

  // Fills optimal->path with the steps of the cheapest parse of n bytes from pos, last first:
  // length << 16 | distance for a match, 1 << 16 | byte for a literal.
  void CheapestPath(uint32_t n, const Costs& costs) {
    OptimalScratch& s = *optimal;
    constexpr uint32_t kInf = std::numeric_limits<uint32_t>::max();
    std::fill(s.cost.begin(), s.cost.begin() + n + 1, kInf);
    s.cost[0] = 0;
    const uint8_t* in = buf.get() + pos;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t here = s.cost[i];
      const uint32_t lit = here + costs.c[in[i]];
      if (lit < s.cost[i + 1]) {
        s.cost[i + 1] = lit;
        s.step[i + 1] = 1u << 16 | in[i];
      }
      uint32_t shorter = kMinMatch - 1;
      for (uint32_t k = s.first[i]; k < s.first[i + 1]; ++k) {
        const uint32_t len = s.candidates[k] >> 16, dist = s.candidates[k] & 0xFFFF;
        const uint32_t base = here + costs.Distance(dist);
        // Every length up to this candidate's that no nearer candidate reaches uses its
        // distance; a very long one is only taken whole.
        const uint32_t from = len >= params.nice ? len : shorter + 1;
        for (uint32_t l = from; l <= len; ++l) {
          const uint32_t c = base + costs.c[MatchSymbol(l)];
          if (c < s.cost[i + l]) {
            s.cost[i + l] = c;
            s.step[i + l] = l << 16 | dist;
          }
        }
        shorter = len;
      }
    }
    s.path.clear();
    for (uint32_t i = n; i > 0;) {
      s.path.push_back(s.step[i]);
      i -= s.step[i] >> 16;
    }
  }

  SymbolSpan Span(uint32_t a, uint32_t b) const { return {code.get() + a, distance.get() + a, b - a}; }

  // Cuts the symbols of leaves [a, b) into the blocks that code them smallest, halving
  // recursively: appends the blocks (end leaf, frequencies) to `blocks` and returns their size
  // in bits. `sum` gets the frequencies of [a, b).
  uint64_t Split(uint32_t a, uint32_t b, BlockFrequencies& sum, std::vector<PlannedBlock>& blocks) {
    if (b - a == 1) {
      sum = leaves[a];
      const BlockCodes codes(sum, false);
      blocks.push_back({b, sum});
      return 16 + codes.HeaderBits() + codes.DataBits(sum);
    }
    const uint32_t mid = a + (b - a) / 2;
    const size_t first = blocks.size();
    BlockFrequencies right;
    uint64_t parts = Split(a, mid, sum, blocks);
    parts += Split(mid, b, right, blocks);
    for (int i = 0; i < kNC; ++i) sum.c[i] += right.c[i];
    for (int j = 0; j < kNP; ++j) sum.p[j] += right.p[j];
    const BlockCodes codes(sum, false);
    const uint64_t whole = 16 + codes.HeaderBits() + codes.DataBits(sum);
    if (parts < whole) return parts;
    blocks.resize(first);
    blocks.push_back({b, sum});
    return whole;
  }

  // The chunk's symbols in leaves of kMinSplitSymbols, which the blocks are made of.
  void WriteChunk() {
    const uint32_t n_leaves = std::max<uint32_t>(1, symbols / kMinSplitSymbols);
    auto leaf_start = [&](uint32_t k) { return k == n_leaves ? symbols : k * kMinSplitSymbols; };
    leaves.resize(n_leaves);
    for (uint32_t k = 0; k < n_leaves; ++k) {
      leaves[k] = BlockFrequencies();
      leaves[k].Add(Span(leaf_start(k), leaf_start(k + 1)));
    }
    planned.clear();
    BlockFrequencies all;
    Split(0, n_leaves, all, planned);
    estimate.From(all);
    have_estimate = true;
    uint32_t a = 0;
    for (const PlannedBlock& block : planned) {
      const uint32_t b = leaf_start(block.end_leaf);
      WriteBlock(Span(a, b), block.freq, bits);
      a = b;
    }
    symbols = 0;
    Drain();
  }

  void Drain() {
    const String bytes = bits.TakeWholeBytes();
    if (bytes.empty()) return;
    out->Put(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    bytes_out += bytes.size();
  }

  // Parses and writes what the buffer holds: all of it at the end, otherwise one chunk that
  // leaves a longest match of look-ahead.
  void Process(bool final) {
    for (;;) {
      const uint32_t limit = final ? fill : fill - kMaxMatch;
      if (pos >= limit) break;
      const uint32_t end = std::min(limit, pos + kMaxChunk);
      if (params.optimal) {
        ParseOptimal(end);
      } else {
        ParseGreedyOrLazy(end);
      }
      WriteChunk();
      if (!final) break;
    }
    if (!final && pos >= 2 * kDictSize) {
      const uint32_t by = (pos - kDictSize) & ~(kDictSize - 1);
      std::memmove(buf.get(), buf.get() + by, fill - by);
      fill -= by;
      std::memset(buf.get() + fill, 0, kSlack);
      pos -= by;
      finder.Rebase(by);
    }
  }
};

// The states of finished encoders, for the next ones: allocating and touching the window and
// tables anew for each stream costs as much as coding a small file. Enough are kept for every
// coding thread. A pool rather than a thread_local: MinGW's thread-exit destructors of thread_local
// objects free them wrongly.
struct Lh5Encoder::SparePool {
  static constexpr size_t kMostKept = 8;
  std::mutex mutex;
  std::vector<std::unique_ptr<State>> states;
};

Lh5Encoder::SparePool& Lh5Encoder::Spares() {
  static SparePool pool;
  return pool;
}

Lh5Encoder::Lh5Encoder(ByteSink& out, Lh5Level level) {
  SparePool& pool = Spares();
  {
    std::lock_guard lock(pool.mutex);
    if (!pool.states.empty()) {
      st_ = std::move(pool.states.back());
      pool.states.pop_back();
    }
  }
  if (st_) st_->Restart(out, level);
  else st_ = std::make_unique<State>(out, level);
}

Lh5Encoder::~Lh5Encoder() {
  SparePool& pool = Spares();
  std::lock_guard lock(pool.mutex);
  if (pool.states.size() < SparePool::kMostKept) pool.states.push_back(std::move(st_));
}

void Lh5Encoder::Write(const uint8_t* data, size_t size) {
  State& s = *st_;
  if (s.finished && size > 0) throw Exception("LH5 encoder: data written after the stream was finished");
  while (size > 0) {
    const size_t n = std::min<size_t>(size, kBufSize - s.fill);
    std::memcpy(s.buf.get() + s.fill, data, n);
    s.fill += static_cast<uint32_t>(n);
    std::memset(s.buf.get() + s.fill, 0, kSlack);
    data += n;
    size -= n;
    if (s.fill == kBufSize) s.Process(false);
  }
}

void Lh5Encoder::Finish() {
  State& s = *st_;
  if (s.finished) return;
  s.finished = true;
  s.Process(true);
  s.bits.PadToByte();
  s.Drain();
}

uint64_t Lh5Encoder::BytesOut() const { return st_->bytes_out; }

std::vector<uint8_t> EncodeLh5(const uint8_t* data, size_t size, Lh5Level level) {
  std::vector<uint8_t> coded;
  VectorSink sink(coded);
  Lh5Encoder encoder(sink, level);
  encoder.Write(data, size);
  encoder.Finish();
  return coded;
}

}  // namespace trevosa::author
