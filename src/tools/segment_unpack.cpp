/*
 * Unpacks a segment set by running the segment component on a simulated file system whose three
 * drives are the job's folders. Two callbacks steer the run: one notes each segment's number and
 * stops if its file is absent, the other redirects each target path to the output drive. Failures
 * leave Expand as exceptions and become the report's one-line error, so the caller checks ok.
 */
#include "tools/segment_unpack.h"

#include "platform/dialogs.h"
#include "platform/sim/fault_plan.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/sim_file_system.h"
#include "segment/seg_comp_ez.h"

namespace trevosa::tool {

namespace {

constexpr char kSetDrive = 'S', kOutDrive = 'O', kWorkDrive = 'W';

// Every box is answered Cancel, so the run stops there with the component's error.
class CancellingDialogs : public Dialogs {
 public:
  MsgResult MessageBox(const String&, const String&, MsgButtons) override { return MsgResult::Cancel; }
  std::optional<String> InputBox(const String&, const String&, const String&) override { return std::nullopt; }
};

// c:\myapp\readme.txt -> O:\myapp\readme.txt
void PlaceUnderOutput(String& path) {
  // A path without a drive or leading backslash works as well: "readme.txt" becomes "\readme.txt"
  // and then "O:\readme.txt".
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  if (path.empty() || path[0] != '\\') path.insert(0, "\\");
  path.insert(0, String(1, kOutDrive) + ":");
}

String Root(char drive) { return String(1, drive) + ":\\"; }

String SegmentName(const String& base, int number) {
  String digits = std::to_string(number);
  // Numbers are padded to three digits: 2 gives "disk.002", while 1000 stays as it is.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return base + "." + digits;
}

// "(TSegCompress) Invalid Segment Header ID" -> "Invalid Segment Header ID", on one line.
String OneLine(String message) {
  const String component = "(TSegCompress) ";
  if (StartsWith(message, component)) message.erase(0, component.size());
  for (char& c : message)
    if (c == '\r' || c == '\n') c = ' ';
  return message;
}

// Not derived from std::exception, so it needs its own handler in UnpackSegmentSet.
struct SegmentMissing {
  String name;
};

}  // namespace

UnpackReport UnpackSegmentSet(const UnpackJob& job) {
  sim::MachineSettings settings(job.work_folder / "unpack.ini");
  sim::FaultPlan no_faults;
  sim::SimFileSystem files(job.work_folder, settings, no_faults,
                           {{kOutDrive, job.out_folder}, {kSetDrive, job.set_folder}, {kWorkDrive, job.work_folder}});
  UnpackReport report;
  CancellingDialogs dialogs;
  TSegCompEZ seg(files, dialogs);
  seg.SegPopUp = false;
  seg.CheckSpaceBeforeExpand = false;  // the host's own disk says when it is full
  seg.SetSegBaseName(job.base_name);
  seg.SetSegDir(Root(kSetDrive));
  seg.SetSegTmpDir(Root(kWorkDrive));
  seg.Key = job.key;
  seg.OnSegBefore = [&](TSegMode, const String&, uint16_t number) {
    // The number is noted before the check, so that a later error can name the segment being
    // worked on.
    report.segments = number;
    const String name = SegmentName(job.base_name, number);
    if (!files.FileExists(Root(kSetDrive) + name)) throw SegmentMissing{name};
  };
  seg.OnCheckFile = [](String& path, TCProcessMode) { PlaceUnderOutput(path); };
  try {
    seg.Expand();
  } catch (const SegmentMissing& missing) {
    report.error = missing.name + " is missing from " + job.set_folder.string();
    return report;
  } catch (const std::exception& e) {
    // With no segment begun the number is still 0 and the message stands without a file name.
    const String segment = report.segments ? SegmentName(job.base_name, report.segments) + ": " : String();
    report.error = segment + OneLine(e.what());
    return report;
  }
  // Archives are listed only after a full run; a failed one returns earlier with the list empty.
  for (int i = 0; i < seg.ArcList.Count(); ++i)
    report.archives.push_back({seg.ArcList[i].Template, seg.ArcList[i].FileList.Count()});
  report.ok = true;
  return report;
}

}  // namespace trevosa::tool
