// Builds a segment set from the input and expands it in memory.
// Input: a flags byte (bits 0-2: number of cuts n; bit 3: skip every second archive), n payload
// lengths (2 bytes each, little-endian, below 4096), then the logical stream itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "author/segment_writer.h"
#include "segment/memory_file_system.h"
#include "segment/seg_comp_ez.h"

namespace {

// Every box is answered with Cancel, so a missing segment ends the run.
class CancelDialogs : public trevosa::Dialogs {
 public:
  trevosa::MsgResult MessageBox(const trevosa::String&, const trevosa::String&, trevosa::MsgButtons) override {
    return trevosa::MsgResult::Cancel;
  }
  std::optional<trevosa::String> InputBox(const trevosa::String&, const trevosa::String&,
                                          const trevosa::String&) override {
    return std::nullopt;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trevosa;
  if (size < 1) return 0;
  size_t cuts = data[0] & 7, pos = 1;
  bool skip_odd = (data[0] & 8) != 0;
  std::vector<size_t> payloads;
  for (size_t i = 0; i < cuts && pos + 2 <= size; ++i, pos += 2)
    payloads.push_back((data[pos] | (data[pos + 1] << 8)) & 0xFFF);
  std::string_view logical(reinterpret_cast<const char*>(data) + pos, size - pos);

  test::MemoryFileSystem files;
  files.max_file_size = 1 << 20;
  files.CreateDirectory("C:\\SET");
  author::WriteSegmentFiles(files, "C:\\SET", "disk", author::CutAtPayloadSizes(logical, payloads));

  CancelDialogs dialogs;
  TSegCompEZ seg(files, dialogs);
  seg.SegPopUp = false;
  seg.SetSegBaseName("disk");
  seg.SetSegDir("C:\\SET");
  seg.SetSegTmpDir("C:\\TMP");
  seg.CheckSpaceBeforeExpand = true;
  if (skip_odd)
    seg.OnSegBeforeExpand = [](TSegArcList& arcs) {
      for (int i = arcs.Count() - 1; i >= 0; --i)
        if (i % 2) arcs.Delete(i);
    };
  try {
    seg.Expand();
  } catch (const Exception&) {
  }
  return 0;
}
