// Lists arbitrary bytes as an archive.
#include <cstddef>
#include <cstdint>

#include "compress/compress.h"
#include "compress/memory_file.h"
#include "fuzz_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trevosa;
  fuzz::FuzzFileSystem files;
  TCompress compress(files);
  // The empty check must come first, as id[0] is read only after it.
  compress.OnRecognize = [](const String& id, bool& ok) { ok = !id.empty() && id[0] == 'X'; };
  test::MemoryFile stream(String(reinterpret_cast<const char*>(data), size));
  TStringList list;
  try {
    compress.ListArchiveStream(stream, list);
  } catch (const ECompressError&) {
  }
  // Also runs after a listing that threw: entries added before the error must carry their info
  // too. A null object traps as well.
  for (int i = 0; i < list.Count(); ++i)
    if (!dynamic_cast<TCompressedFileInfo*>(list.Object(i))) __builtin_trap();
  return 0;
}
