/*
 * Copies the input to the output unchanged; the read that meets the end yields nothing to write.
 */
#include "compress/codec_engine.h"
#include "compress/decoders.h"

namespace trevosa {

void CopyStored(TCompThreadSafety& engine) {
  for (;;) {
    uint8_t b = engine.ReadByte();
    if (engine.EndOfInput()) return;
    engine.WriteByte(b);
  }
}

}  // namespace trevosa
