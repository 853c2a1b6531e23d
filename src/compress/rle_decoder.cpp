#include "compress/codec_engine.h"
#include "compress/decoders.h"

namespace trevosa {

// Items: a byte other than 0x94 stands for itself; 0x94 0x00 is one 0x94; 0x94 n (n > 0) is
// n - 1 more copies of the byte before the escape. After an escape item the "byte before"
// is the escape byte itself.
void DecodeRLE(TCompThreadSafety& engine) {
  constexpr uint8_t kEscape = 0x94;
  for (;;) {
    uint8_t b = engine.ReadByte();
    if (engine.EndOfInput()) return;
    if (b != kEscape) {
      engine.WriteByte(b);
    } else {
      uint8_t n = engine.ReadByte();  // 0 at the end of the input
      if (n == 0) {
        engine.WriteByte(kEscape);
      } else {
        engine.run_count = n - 1;
        for (; engine.run_count > 0; --engine.run_count) engine.WriteByte(engine.previous_byte);
      }
    }
    engine.previous_byte = b;
  }
}

}  // namespace trevosa
