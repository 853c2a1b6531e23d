// The entry decoders the codec engine runs. Each takes its input through the engine's
// ReadByte and hands every output byte to its WriteByte.
#pragma once

#include <cstdint>

namespace trevosa {

class TCompThreadSafety;

// Stored data: copies the input until it ends.
void CopyStored(TCompThreadSafety& engine);
// Run-length data: 0x94 escapes a repeat count of the byte before it.
void DecodeRLE(TCompThreadSafety& engine);
// LZHUF: adaptive-Huffman LZSS over a 4096-byte window; stops after expanded_size bytes.
void DecodeLZH(TCompThreadSafety& engine, int32_t expanded_size);
// LHA -lh5-: static-Huffman LZSS over an 8192-byte window; stops after expanded_size bytes.
// Raises ELZHBadDecodeTable for code-length tables that do not form a usable code.
void DecodeLH5(TCompThreadSafety& engine, int32_t expanded_size);

}  // namespace trevosa
