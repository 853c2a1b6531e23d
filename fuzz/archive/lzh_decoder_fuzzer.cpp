/*
 * Feeds the fuzzer's bytes to RunDecoder with coLZH as the method.
 */
#include "decoder_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevosa::fuzz::RunDecoder(trevosa::coLZH, data, size);
  return 0;
}
