// The simulated machine's batch runner on any batch text: it runs the commands it knows on a
// small drive, skips the others and stops by itself, without a fault and without an exception
// getting out of it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sim/batch_runner.h"
#include "segment/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  trevosa::test::MemoryFileSystem files;
  files.PutFile("C:\\App\\app.exe", "program");
  files.PutFile("C:\\App\\Sub\\notes.txt", "notes");
  files.PutFile("C:\\Other\\keep.txt", "keep");
  files.PutFile("C:\\App\\run.bat", std::string_view(reinterpret_cast<const char*>(data), size));
  trevosa::sim::BatchRunner runner(files, [](const trevosa::String&) {});
  runner.Run("C:\\App\\run.bat");
  return 0;
}
