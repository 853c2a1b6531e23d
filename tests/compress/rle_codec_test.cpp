/*
 * Checks run-length decoding, the matching encoder and stored data. In the coded form 0x94 is an
 * escape: a count after it repeats the previous byte, and a count of 0 stands for the byte 0x94
 * itself.
 */
#include <gtest/gtest.h>

#include "author/rle_encoder.h"
#include "compress/codec_helpers.h"

namespace trevosa::test {
namespace {

struct RleCase {
  const char* what;
  String coded;
  String expanded;
};

class RleDecode : public testing::TestWithParam<RleCase> {};

TEST_P(RleDecode, Expands) {
  // The expanded size is 0 on purpose: RLE decoding runs to the end of the coded input and doesn't
  // consult it.
  Decoded d = RunDecoder(coRLE, GetParam().coded, 0);
  EXPECT_EQ(d.out, GetParam().expanded);
  EXPECT_EQ(d.checksum, ByteSum(d.out.data(), d.out.size()));
}

const String k94(1, '\x94');

// A count covers the byte already written: A, 0x94, 5 adds four more. At the start no byte was
// written, so count 4 adds three zeros.
INSTANTIATE_TEST_SUITE_P(
    Items, RleDecode,
    testing::Values(RleCase{"run", String("A\x94\x05"), String(5, 'A')},
                    RleCase{"escape then run of the escape", String("\x94\x00\x94\x03", 4), String(3, '\x94')},
                    RleCase{"run at the start repeats zero", String("\x94\x04"), String(3, '\0')},
                    RleCase{"escape at the very end", String("ab\x94"), String("ab\x94")},
                    RleCase{"count 1 adds nothing", String("z\x94\x01"), String("z")},
                    RleCase{"empty", String(), String()}));

TEST(RleEncode, FollowsTheProducerRules) {
  // A count fits one byte, so 300 is split into 255 and 45 (0x2D).
  EXPECT_EQ(author::EncodeRLE(String(300, 'x')), String("x\x94\xFFx\x94\x2D"));
  EXPECT_EQ(author::EncodeRLE("aab"), "aab");
  EXPECT_EQ(author::EncodeRLE(String("\x94\x94\x94")), String("\x94\x00\x94\x00\x94\x00", 6));
  EXPECT_EQ(author::EncodeRLE(String(255, 'y') + "y"), String("y\x94\xFFy"));
}

TEST(RleEncode, RoundTripsThroughTheDecoder) {
  String data;
  // Every fifth group of seven bytes is all escapes.
  for (int i = 0; i < 5000; ++i) data += static_cast<char>((i / 7) % 5 == 0 ? 0x94 : (i * i / 13) % 256);
  data += String(1000, 'q') + String(2, '\x94') + String(3, 'r');
  EXPECT_EQ(RunDecoder(coRLE, author::EncodeRLE(data), 0).out, data);
}

TEST(StoredData, YieldsExactlyTheStoredBytes) {
  // Neither a smaller nor a larger expanded size changes stored output.
  EXPECT_EQ(RunDecoder(coNone, "stored bytes", 3).out, "stored bytes");
  EXPECT_EQ(RunDecoder(coNone, "", 100).out, "");
}

}  // namespace
}  // namespace trevosa::test
