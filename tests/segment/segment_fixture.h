// Shared pieces of the segment tests: small stored archives, a sample set of three archives,
// and a runner that expands a set held in an in-memory file system.
#pragma once

#include <map>
#include <stdexcept>
#include <vector>

#include "author/segment_writer.h"
#include "platform/sim/scripted_dialogs.h"
#include "segment/memory_file_system.h"
#include "segment/seg_comp_ez.h"

namespace trevosa::test {

struct StoredFile {
  String name;
  String data;
};
// An archive of stored (uncoded) entries.
String StoredArchive(const std::vector<StoredFile>& files);

// A list archive: one stored file named list_name holding the given list-file bytes.
String ListArchive(const String& list_bytes, const String& list_name = "files.lst");

// Three archives: c:\myapp\ with a partial list (names in other letter case, space padding),
// d: with NUL-padded records followed by junk, and c:\other\ with every file listed.
std::vector<author::SegmentArchive> SampleArchives();

inline const String kSetDir = "C:\\SET";
inline const String kTmpDir = "C:\\WINDOWS\\TEMP\\SEG";

// A component set up for the sample sets: base name disk, SegDir C:\SET, no prompt.
struct SegRig {
  MemoryFileSystem files;
  // Unanswered boxes get OK; a run that keeps asking is stopped rather than left looping.
  int boxes = 0;
  sim::ScriptedDialogs dialogs{[this](const String&) {
    if (++boxes > 50) throw std::runtime_error("too many dialogs");
  }};
  TSegCompEZ seg{files, dialogs};
  std::vector<String> events;  // "before disk.001 1", "after disk.001 1", ...

  SegRig();
  void PutSegments(const std::vector<String>& segments);
  // Expands and gives every file that is not a segment: upper-case path -> contents.
  std::map<String, String> ExpandAndCollect();
  // The templates and written paths of ArcList, one line each, to compare whole runs.
  std::vector<String> ArcListSummary() const;
};

}  // namespace trevosa::test
