/*
 * Builds the sample sets in memory and runs the component on them. Stored archives are the base:
 * they serve as archive data and, holding a single list file, as list archives. SampleArchives()
 * joins both kinds, the tests cut the resulting stream into segments, and SegRig stores and
 * expands these. The rig then turns the files and the archive list into plain values that can be
 * compared.
 */
#include "segment/segment_fixture.h"

#include "compress/archive_format.h"

namespace trevosa::test {

// The archive header goes first and carries the total size, so the sizes are summed before
// anything is encoded. Each entry header is followed directly by its data. Nothing is coded, so
// stored and expanded sizes are equal.
String StoredArchive(const std::vector<StoredFile>& files) {
  ArchiveHeader header;
  header.method_id = "NON";
  for (const auto& f : files) header.total_size += static_cast<int32_t>(f.data.size());
  String bytes = EncodeArchiveHeader(header);
  for (const auto& f : files) {
    EntryHeader entry;
    entry.name = f.name;
    entry.name_length = static_cast<int16_t>(f.name.size());
    entry.file_date = (20 << 25) | (6 << 21) | (15 << 16) | (12 << 11);
    entry.attributes = 0x20;
    entry.expanded_size = entry.stored_size = static_cast<int32_t>(f.data.size());
    entry.method = coNone;
    entry.checksum = ByteSum(f.data.data(), f.data.size());
    bytes += EncodeEntryHeader(entry) + f.data;
  }
  return bytes;
}

String ListArchive(const String& list_bytes, const String& list_name) {
  return StoredArchive({{list_name, list_bytes}});
}

// Expected results in the tests depend on these values, such as options 7 and the unlisted
// extra.txt.
std::vector<author::SegmentArchive> SampleArchives() {
  String binary;
  for (int i = 0; i < 300; ++i) binary += static_cast<char>((i * 7) & 0xFF);

  author::SegmentArchive app;
  app.template_text = "c:\\myapp\\*.*";
  app.record_length = 16;
  app.list_archive = ListArchive(author::BuildListFile({"README.TXT", "bin\\Tool.dat"}, 16));
  app.data = StoredArchive({{"readme.txt", "Read me first.\r\n"},
                            {"bin\\tool.dat", binary},
                            {"extra.txt", "not listed"}});

  // The records make 12 + 12 + 2 bytes, so the last one is shorter than record_length and must
  // still be read as a record.
  author::SegmentArchive data;
  data.template_text = "d:data";
  data.options = 7;
  data.record_length = 12;
  // A name, a NUL and junk; a NUL-padded name; a short last record of spaces only.
  String records = String("a.bin\0junk!!", 12) + String("b.bin\0\0\0\0\0\0\0", 12) + "  ";
  data.list_archive = ListArchive(records);
  data.data = StoredArchive({{"a.bin", String("\0\1\2\3", 4)}, {"b.bin", "bee"}});

  author::SegmentArchive other;
  // The template ends at the NUL; "ignored" must not show up in any result.
  other.template_text = String("c:\\other\\x.*") + '\0' + "ignored";
  other.record_length = 5;
  other.list_archive = ListArchive(author::BuildListFile({"z.txt"}, 5));
  other.data = StoredArchive({{"z.txt", "zed"}});
  return {app, data, other};
}

// The handlers capture this, so a rig must stay where it was built. A test that assigns its own
// OnSegBefore or OnSegAfter replaces the recording for that event.
SegRig::SegRig() {
  seg.SetSegBaseName("disk");
  seg.SetSegDir(kSetDir);
  seg.SetSegTmpDir(kTmpDir);
  seg.SegPopUp = false;
  files.CreateDirectory(kSetDir);
  seg.OnSegBefore = [this](TSegMode, const String& name, uint16_t n) {
    events.push_back("before " + name + " " + std::to_string(n));
  };
  seg.OnSegAfter = [this](TSegMode, const String& name, uint16_t n) {
    events.push_back("after " + name + " " + std::to_string(n));
  };
}

void SegRig::PutSegments(const std::vector<String>& segments) {
  author::WriteSegmentFiles(files, kSetDir, "disk", segments);
}

// FileNames() gives upper-case paths, which is why the prefix is upper case. Temp files left
// behind by a run would appear in the result.
std::map<String, String> SegRig::ExpandAndCollect() {
  seg.Expand();
  std::map<String, String> result;
  for (const String& name : files.FileNames())
    if (!StartsWith(name, "C:\\SET\\")) result[name] = files.Contents(name);
  return result;
}

// Each entry adds a space first, so an empty entry would still show as an extra space.
std::vector<String> SegRig::ArcListSummary() const {
  std::vector<String> lines;
  for (int i = 0; i < seg.ArcList.Count(); ++i) {
    const TSegArc& arc = seg.ArcList[i];
    String line = std::to_string(arc.Sequence) + " [" + arc.Template + "] [" + arc.Directory + "] " +
                  std::to_string(arc.Options) + ":";
    for (const auto& entry : arc.FileList) line += " " + entry.text;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace trevosa::test
