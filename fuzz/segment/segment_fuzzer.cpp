// Builds a segment set from the input and expands it in memory.
// Input: a flags byte (bits 0-2: number of cuts n; bit 3: skip every second archive; bit 4: one
// byte of a segment file's ID header is changed; bit 5: a segment file is cut short), n payload
// lengths (2 bytes each, little-endian, below 4096), with bit 4 or 5 two more bytes (the segment
// file and byte, then the change: an XOR mask, or the length kept in 16-byte steps), then the
// logical stream itself.
#include <algorithm>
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
  const bool damage_id = (data[0] & 16) != 0, cut_short = (data[0] & 32) != 0;
  const bool damage = damage_id || cut_short;
  uint8_t which = 0, change = 0;
  if (damage && pos + 2 <= size) {
    which = data[pos];
    change = data[pos + 1];
    pos += 2;
  }
  std::string_view logical(reinterpret_cast<const char*>(data) + pos, size - pos);

  test::MemoryFileSystem files;
  files.max_file_size = 1 << 20;
  files.CreateDirectory("C:\\SET");
  author::WriteSegmentFiles(files, "C:\\SET", "disk", author::CutAtPayloadSizes(logical, payloads));
  // A disk from another set, a wrong number, a copy that stopped part way.
  const std::vector<String> names = damage ? files.FileNames() : std::vector<String>();
  if (!names.empty()) {
    const String& name = names[(which >> 3) % names.size()];
    String bytes = files.Contents(name);
    if (damage_id && (which & 7) < bytes.size()) bytes[which & 7] = static_cast<char>(bytes[which & 7] ^ change);
    if (cut_short) bytes.resize(std::min<size_t>(bytes.size(), size_t{change} * 16));
    files.PutFile(name, bytes);
  }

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
