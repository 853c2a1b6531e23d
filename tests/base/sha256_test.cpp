// SHA-256 against the published test vectors, whole and fed in pieces.
#include <gtest/gtest.h>

#include "base/sha256.h"

namespace trevosa {
namespace {

// The piece size must not be zero, or the loop would never advance. The last piece may be shorter,
// and empty input is finished without any Update.
std::string Digest(std::string_view bytes, size_t piece) {
  Sha256 sha;
  for (size_t at = 0; at < bytes.size(); at += piece) sha.Update(bytes.substr(at, piece));
  return Sha256Hex(sha.Finish());
}

struct Vector {
  std::string input;
  const char* digest;
};

TEST(Sha256Test, PublishedVectorsWholeAndInPieces) {
  const Vector vectors[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  for (const Vector& v : vectors)
    for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{1} << 20}) {
      // SHA-256 works on blocks of 64 bytes: pieces of 63 straddle them, pieces of 64 fit, and 1
      // << 20 exceeds the longest input. The trace shows 20 characters, not the million.
      SCOPED_TRACE(v.input.substr(0, 20) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(Digest(v.input, piece), v.digest);
    }
}

}  // namespace
}  // namespace trevosa
