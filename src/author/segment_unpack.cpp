/*
 * Runs the segment reader on host folders that are mapped to three drive letters, so the reader
 * works with S:, O: and W: paths. The texts of its boxes and the text of a thrown error gather in
 * the report's one errors list, which the dialogs object holds by reference. Mapping, settings and
 * callbacks come before Expand, and ok is set only after Expand has returned and the archive list
 * is copied.
 */
#include "author/segment_unpack.h"

#include "author/segment_drive_map.h"
#include "platform/dialogs.h"
#include "segment/seg_comp_ez.h"

namespace trevosa::author {

namespace {

// The set is read from drive S:, files are written below O:, work files go to W:.
constexpr char kSetDrive = 'S', kOutDrive = 'O', kWorkDrive = 'W';

// Keeps the text of each box and answers Cancel, so the run stops there.
class RecordingDialogs : public Dialogs {
 public:
  explicit RecordingDialogs(std::vector<String>& texts) : texts_(texts) {}
  MsgResult MessageBox(const String& text, const String&, MsgButtons) override {
    texts_.push_back(text);
    return MsgResult::Cancel;
  }
  std::optional<String> InputBox(const String&, const String&, const String&) override { return std::nullopt; }

 private:
  std::vector<String>& texts_;
};

// c:\myapp\readme.txt -> O:\myapp\readme.txt
void PlaceUnderOutput(String& path) {
  // A path without a backslash after its drive gains one: c:readme.txt becomes O:\readme.txt.
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  if (path.empty() || path[0] != '\\') path.insert(0, "\\");
  path.insert(0, String(1, kOutDrive) + ":");
}

String Root(char drive) { return String(1, drive) + ":\\"; }

}  // namespace

UnpackReport UnpackSegmentSet(FileSystem& host, const UnpackJob& job) {
  DriveMapFileSystem files(host);
  files.Map(kOutDrive, job.out_folder);
  files.Map(kSetDrive, job.set_folder);
  files.Map(kWorkDrive, job.work_folder);

  UnpackReport report;
  RecordingDialogs dialogs(report.errors);
  TSegCompEZ seg(files, dialogs);
  seg.SegPopUp = false;
  seg.SetSegBaseName(job.base_name);
  seg.SetSegDir(Root(kSetDrive));
  seg.SetSegTmpDir(Root(kWorkDrive));
  seg.Key = job.key;
  // Each call overwrites the number, so the report keeps the one passed last, also when the run
  // fails.
  seg.OnSegBefore = [&](TSegMode, const String&, uint16_t number) { report.segments = number; };
  seg.OnCheckFile = [](String& path, TCProcessMode) { PlaceUnderOutput(path); };
  try {
    seg.Expand();
  } catch (const std::exception& e) {
    report.errors.push_back(e.what());
    // Leaves ok false and archives empty.
    return report;
  }
  for (int i = 0; i < seg.ArcList.Count(); ++i)
    report.archives.push_back({seg.ArcList[i].Template, seg.ArcList[i].FileList.Count()});
  report.ok = true;
  return report;
}

}  // namespace trevosa::author
