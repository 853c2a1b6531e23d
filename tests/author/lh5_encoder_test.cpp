/*
 * Checks the LH5 encoder by round trips: generated inputs are coded at each of the three levels
 * and must come back byte for byte from the project's own decoder and, where it is installed, from
 * lhasa. The generators take fixed seeds, so a failing input can be made again. Other tests
 * compare coding in pieces with coding at once, compare sizes between levels, and check Huffman
 * code lengths directly on frequencies chosen to strain the length limit.
 */
#include "author/lh5_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "author/lh5_huffman.h"
#include "author/lha_member.h"
#include "base/exceptions.h"
#include "compress/codec_helpers.h"

namespace trevosa::test {
namespace {

using author::EncodeLh5;
using author::Lh5Level;

// From fastest to best: LevelsTradeSpeedForSize compares neighbours by index, so the order
// matters.
constexpr Lh5Level kLevels[] = {Lh5Level::kFast, Lh5Level::kDefault, Lh5Level::kBest};

const char* LevelName(Lh5Level l) {
  return l == Lh5Level::kFast ? "fast" : l == Lh5Level::kDefault ? "default" : "best";
}

// The seed is fixed and the last word is cut at size, so a shorter text is a prefix of a longer
// one: Text(8191) is Text(8192) without its last byte.
String Text(size_t size) {
  static const char* const words[] = {"the ", "setup ", "program ", "copies ", "files ", "into ",
                                      "a ", "folder ", "and ", "writes ", "registry ", "keys. ",
                                      "Shortcuts ", "go ", "to ", "the ", "Start ", "menu.\r\n"};
  std::mt19937 rng(7);
  String s;
  while (s.size() < size) s += words[rng() % std::size(words)];
  s.resize(size);
  return s;
}

// Keeps the low 8 bits of each draw. The same size and seed give the same bytes, which the lhasa
// test's repeated window relies on.
String Random(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  String s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Something like a program: small integers, repeated instruction patterns, a few tables.
String Binary(size_t size) {
  std::mt19937 rng(11);
  String s;
  while (s.size() < size) {
    switch (rng() % 4) {
      case 0: s += String("\x55\x8B\xEC\x83\xEC", 5); break;
      case 1: s += static_cast<char>(rng() % 16); break;
      // A value below 100000 fits in 17 bits, so at least one of its four bytes is zero.
      case 2: PutLe(s, rng() % 100000, 4); break;
      default: s += Random(rng() % 24, rng()); break;
    }
  }
  s.resize(size);
  return s;
}

// The coded stream does not carry the original length, so the caller passes it; it must fit in an
// int32_t.
String Decode(const std::vector<uint8_t>& coded, size_t size) {
  return RunDecoder(coLZH5, String(coded.begin(), coded.end()), static_cast<int32_t>(size)).out;
}

struct Case {
  const char* name;
  String data;
};

// Sizes around the window (8192), a parsing chunk (65024) and the encoder's buffer (81664).
std::vector<Case> Cases() {
  // In the last entry random bytes repeat at a distance of 8192, so a match has to reach back the
  // whole window to save anything.
  std::vector<Case> cases = {
      {"empty", ""},
      {"one byte", "A"},
      {"two bytes", "AB"},
      {"run", String(100000, 'a')},
      {"two-byte run", [] { String s; while (s.size() < 50000) s += "ab"; return s; }()},
      {"text", Text(300000)},
      {"binary", Binary(300000)},
      {"incompressible", Random(200000, 3)},
      {"window repeated", [] { String r = Random(8192, 5); return r + r + r; }()},
  };
  // 147000 is past two chunks (130048) but short of two buffers (163328). These cases share a
  // name, so the trace adds the byte count.
  for (size_t size : {8191u, 8192u, 8193u, 65023u, 65024u, 65025u, 65280u, 81663u, 81664u, 81665u, 147000u})
    cases.push_back({"text of a boundary size", Text(size)});
  return cases;
}

TEST(Lh5Encoder, EveryLevelDecodesByteForByte) {
  for (const Case& c : Cases()) {
    for (Lh5Level level : kLevels) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.data.size()) + " bytes, " + LevelName(level));
      auto coded = EncodeLh5(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(), level);
      EXPECT_EQ(Decode(coded, c.data.size()), c.data);
      // Decoding to zero bytes would not reveal stray output, so the stream itself must be empty.
      if (c.data.empty()) {
        EXPECT_TRUE(coded.empty());
      }
    }
  }
}

// Several megabytes of mixed content: many blocks and chunks, matches across chunk edges.
TEST(Lh5Encoder, MultiMegabyteInputDecodes) {
  String data;
  // Text, binary and random pieces take turns: 70000, 50097 and 9000 bytes, then 70933 and so on.
  // The growing sizes move the joins to different places relative to the chunks.
  for (int i = 0; data.size() < 2'200'000; ++i) {
    data += i % 3 == 0 ? Text(70000 + i * 311) : i % 3 == 1 ? Binary(50000 + i * 97) : Random(9000, i);
  }
  for (Lh5Level level : kLevels) {
    SCOPED_TRACE(LevelName(level));
    auto coded = EncodeLh5(reinterpret_cast<const uint8_t*>(data.data()), data.size(), level);
    EXPECT_LT(coded.size(), data.size());
    EXPECT_EQ(Decode(coded, data.size()), data);
  }
}

class CollectingSink : public author::ByteSink {
 public:
  void Put(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    ++calls;
  }
  std::vector<uint8_t> bytes;
  int calls = 0;
};

// Pieces of any size code exactly like the whole; the sink gets the stream as it is made.
TEST(Lh5Encoder, StreamingInPiecesMatchesOneWrite) {
  const String data = Text(400000) + Binary(200000);
  for (Lh5Level level : kLevels) {
    SCOPED_TRACE(LevelName(level));
    CollectingSink sink;
    author::Lh5Encoder encoder(sink, level);
    std::mt19937 rng(1);
    for (size_t at = 0; at < data.size();) {
      // A draw can be 0, so an empty Write has to be harmless; min keeps the last piece inside
      // data.
      const size_t n = std::min<size_t>(data.size() - at, rng() % 5000);
      encoder.Write(reinterpret_cast<const uint8_t*>(data.data()) + at, n);
      at += n;
    }
    EXPECT_GT(sink.calls, 1);  // chunks went out before Finish
    encoder.Finish();
    // Equal bytes, not just an equal decoding: block and match choices must not depend on where
    // the caller split the input.
    EXPECT_EQ(sink.bytes, EncodeLh5(reinterpret_cast<const uint8_t*>(data.data()), data.size(), level));
    EXPECT_EQ(encoder.BytesOut(), sink.bytes.size());
    encoder.Finish();
    EXPECT_EQ(encoder.BytesOut(), sink.bytes.size());
    EXPECT_THROW(encoder.Write(reinterpret_cast<const uint8_t*>("x"), 1), Exception);
  }
}

// Better levels code smaller; text shrinks well below half at every level.
TEST(Lh5Encoder, LevelsTradeSpeedForSize) {
  const String data = Text(500000) + Binary(500000);
  size_t sizes[3];
  for (int i = 0; i < 3; ++i)
    sizes[i] = EncodeLh5(reinterpret_cast<const uint8_t*>(data.data()), data.size(), kLevels[i]).size();
  EXPECT_LE(sizes[1], sizes[0]);
  EXPECT_LE(sizes[2], sizes[1]);
  const String text = Text(200000);
  EXPECT_LT(EncodeLh5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), Lh5Level::kFast).size(),
            text.size() / 3);
}

// Codes stay within 16 bits and complete, however skewed the frequencies (Fibonacci ones
// would need a code as long as the alphabet).
TEST(Lh5Huffman, LengthsAreLimitedAndComplete) {
  struct Freqs {
    const char* name;
    std::vector<uint32_t> f;
  };
  // 40 Fibonacci counts, the largest 102334155, could give an unlimited code 39 bits long, so the
  // limit of 16 has to act.
  std::vector<uint32_t> fib = {1, 1};
  while (fib.size() < 40) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
  std::vector<uint32_t> wide(510, 0);
  for (size_t i = 0; i < wide.size(); i += 3) wide[i] = static_cast<uint32_t>(1 + i * i);
  const Freqs cases[] = {{"two", {5, 0, 9}}, {"fibonacci", fib}, {"wide", wide}, {"even", std::vector<uint32_t>(19, 4)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> len(c.f.size());
    const int n = static_cast<int>(c.f.size());
    const int used = author::lh5::HuffmanLengths(c.f.data(), n, 16, len.data());
    // A code of length n takes 2^(16-n) of the 65536 possible 16-bit patterns. The sum must hit
    // 65536 exactly: more could not be decoded, less leaves patterns unused. For {5, 0, 9} the
    // lengths are 1, 0, 1, and 32768 + 32768 fits.
    uint64_t kraft = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(len[i] == 0, c.f[i] == 0);
      EXPECT_LE(len[i], 16);
      if (len[i]) kraft += uint64_t{1} << (16 - len[i]);
    }
    EXPECT_EQ(kraft, uint64_t{1} << 16);
    EXPECT_EQ(used, static_cast<int>(std::count_if(c.f.begin(), c.f.end(), [](uint32_t f) { return f > 0; })));
  }
}

// Literals of Fibonacci frequencies in random order decode. The encoder finds matches among
// them, so its codes stay within 16 bits uncut; LengthsAreLimitedAndComplete checks the cutting.
TEST(Lh5Encoder, SkewedLiteralsDecode) {
  String data;
  uint32_t a = 1, b = 1;
  for (int sym = 0; sym < 22; ++sym) {
    // Symbols 0 and 1 appear once, symbol 2 twice, and so on up to 17711 times for symbol 21,
    // 46367 bytes in all. Steps of 11 keep the byte values distinct, from 0 to 231.
    data += String(a, static_cast<char>(sym * 11));
    const uint32_t next = a + b;
    a = b;
    b = next;
  }
  std::shuffle(data.begin(), data.end(), std::mt19937(4));
  for (Lh5Level level : kLevels) {
    SCOPED_TRACE(LevelName(level));
    auto coded = EncodeLh5(reinterpret_cast<const uint8_t*>(data.data()), data.size(), level);
    EXPECT_EQ(Decode(coded, data.size()), data);
  }
}

// lhasa, an independent LHA implementation, tests and prints our streams in members of each
// header level.
TEST(Lh5Encoder, LhasaExpandsEveryHeaderLevel) {
  if (std::system("command -v lhasa > /dev/null 2>&1") != 0) GTEST_SKIP() << "lhasa is not installed";
  TempDir dir;
  const std::vector<Case> inputs = {{"text", Text(150000)},
                                    {"binary", Binary(150000)},
                                    {"window repeated", Random(8192, 5) + Random(8192, 5)},
                                    {"run", String(70000, 'z')},
                                    {"one byte", "Q"}};
  for (const Case& c : inputs) {
    for (Lh5Level level : kLevels) {
      auto coded = EncodeLh5(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(), level);
      for (int header_level = 0; header_level <= 2; ++header_level) {
        SCOPED_TRACE(std::string(c.name) + ", " + LevelName(level) + ", header level " + std::to_string(header_level));
        const auto lzh = dir.path() / "t.lzh";
        // The temporary stream is closed at the end of this statement, so lhasa reads a complete
        // file; each round overwrites the last.
        std::ofstream(lzh, std::ios::binary)
            << LhaArchive(header_level, "-lh5-", "member.bin", c.data, String(coded.begin(), coded.end()));
        EXPECT_EQ(std::system(("lhasa -t " + lzh.string() + " > /dev/null 2>&1").c_str()), 0);
        const auto printed = dir.path() / "printed";
        ASSERT_EQ(std::system(("lhasa -pq " + lzh.string() + " > " + printed.string()).c_str()), 0);
        std::ifstream in(printed, std::ios::binary);
        EXPECT_EQ(String(std::istreambuf_iterator<char>(in), {}), c.data);
      }
    }
  }
}

}  // namespace
}  // namespace trevosa::test
