// Expands arbitrary bytes as an archive into an in-memory drive, or tests them as one (bit 7
// of the first byte). The first byte picks the component's settings, the rest is the archive.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "compress/compress.h"
#include "compress/memory_file.h"
#include "fuzz_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trevosa;
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  fuzz::FuzzFileSystem files;
  TCompress compress(files);
  compress.SetTargetPath("C:\\out");
  compress.MakeDirectories = flags & 1;
  compress.CheckSpaceBeforeExpand = flags & 2;
  compress.ExceptionOnFileError = flags & 4;
  compress.Key = (flags & 8) ? 0x5A17C0DE : 0;
  if (flags & 16) compress.OnShowProgress = [](int32_t&) {};
  if (flags & 64) {
    compress.OnRecognize = [](const String& id, bool& ok) { ok = !id.empty() && id[0] == 'X'; };
    compress.OnExpand = [](File& dest, File& source, int32_t source_size, int32_t, const String&, int32_t& sum) {
      String buffer(static_cast<size_t>(std::clamp(source_size, 0, 4096)), '\0');
      buffer.resize(source.Read(buffer.data(), buffer.size()));
      dest.Write(buffer.data(), buffer.size());
      sum = ByteSum(buffer.data(), buffer.size());
    };
  }
  const String archive(reinterpret_cast<const char*>(data + 1), size - 1);
  test::MemoryFile stream(archive);
  TStringList selection;
  try {
    if (flags & 128) {
      // A test decodes every byte an entry claims, with no full disk to end it early: up to
      // 2 GiB from a few bytes, too slow for a fuzzer. Only archives that claim little are tested.
      test::MemoryFile probe(archive);
      TStringList listing;
      compress.ListArchiveStream(probe, listing);
      int64_t claimed = 0;
      for (const auto& entry : listing)
        if (const auto* info = dynamic_cast<const TCompressedFileInfo*>(entry.object.get()))
          claimed += std::max<int32_t>(info->ExpandedSize, 0);
      if (claimed <= fuzz::FuzzFileSystem::kWriteBudget) compress.TestArchiveStream(stream);
    } else {
      compress.ExpandArchiveStream(stream, (flags & 32) ? &selection : nullptr);
    }
  } catch (const Exception&) {  // the component's errors and the drive's (full, cannot create)
  }
  return 0;
}
