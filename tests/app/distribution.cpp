/*
 * Builds a small installer distribution in memory, writes it to a simulated file system and runs
 * the setup program over it with scripted user actions. The payload files are packed into
 * archives, joined to one logical stream and cut into the disk segments, which are written beside
 * the two configuration files. A run then gives back its exit code, output and title, and the
 * directory listing lets a test compare what is left on the disk.
 */
#include "app/distribution.h"

#include <algorithm>
#include <sstream>

#include "app/headless_front_end.h"
#include "app/setup_program.h"
#include "author/archive_writer.h"
#include "author/segment_writer.h"

namespace trevosa::app::test {

// Repeats a pattern of 10 characters, which codes well, and shifts it by one character value every
// 500 bytes, so the six blocks differ: byte 0 is 't', byte 500 is 'u'.
String ToolBytes() {
  String bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>("tool data "[i % 10] + (i / 500));
  return bytes;
}

Distribution Distribution::Sample() {
  Distribution d;
  d.archives = {{"c:\\app\\*.*", {{"readme.txt", "Read me first.\r\n"}, {"bin\\tool.dat", ToolBytes()}}},
                {"c:\\*.*", {{"license.txt", "Licence line 1\r\nLicence line 2\r\n"}}}};
  return d;
}

String LogicalStream(const Distribution& d) {
  std::vector<author::SegmentArchive> archives;
  for (const PayloadArchive& a : d.archives) {
    author::ArchiveWriter writer("LZH");
    std::vector<String> names;
    for (const PayloadFile& f : a.files) {
      writer.AddFile({f.name}, f.data, coLZH);
      names.push_back(f.name);
    }
    author::SegmentArchive s;
    s.template_text = a.template_text;
    s.data = writer.Bytes();
    // The record length comes from the names, and the list file below must be built with the same
    // value that the segment archive carries.
    s.record_length = author::ListRecordLengthFor(names);
    author::ArchiveWriter list("NON");
    list.AddFile({"disk.lst"}, author::BuildListFile(names, s.record_length), coNone);
    s.list_archive = list.Bytes();
    archives.push_back(std::move(s));
  }
  return author::BuildLogicalStream(archives);
}

std::vector<String> WriteDistribution(FileSystem& files, const Distribution& d) {
  files.CreateDirectory(d.dir);
  files.WriteWholeFile(d.dir + "\\setup.exe", "MZ stand-in for the setup program");
  files.WriteWholeFile(d.dir + "\\install.cfg", d.install_cfg);
  files.WriteWholeFile(d.dir + "\\finstall.cfg", d.finstall_cfg);
  const String stream = LogicalStream(d);
  const std::vector<String> segments = d.cuts.empty() ? author::CutBySegmentSize(stream, author::kDefaultSegSize)
                                                      : author::CutAtPayloadSizes(stream, d.cuts);
  return author::WriteSegmentFiles(files, d.dir, "disk", segments);
}

HeadlessRun RunHeadless(sim::SimMachine& machine, const String& cwd, const String& script,
                        const std::vector<String>& args, bool dump) {
  machine.services().files.SetCurrentDirectory(cwd);
  std::ostringstream out;
  HeadlessRun run;
  HeadlessFrontEnd front(machine.dialogs(), script, out, {.dump = dump});
  try {
    run.exit_code = RunSetupProgram(machine.services(), front, args);
  } catch (const ScriptStop& stop) {
    run.exit_code = stop.exit_code;
    out << stop.message << "\n";
  }
  run.output = out.str();
  run.title = front.ApplicationTitle();
  return run;
}

namespace {

void CollectTree(FileSystem& files, const String& dir, const String& prefix, std::vector<String>& out) {
  for (const FindData& f : files.FindFiles(dir + "\\*")) {
    // These two entries would send the recursion round in the same directory or up to its parent.
    if (f.name == "." || f.name == "..") continue;
    if (f.attributes & faDirectory) {
      out.push_back(prefix + f.name + "\\");
      CollectTree(files, dir + "\\" + f.name, prefix + f.name + "\\", out);
    } else {
      out.push_back(prefix + f.name);
    }
  }
}

}  // namespace

std::vector<String> TreeBelow(FileSystem& files, const String& dir) {
  std::vector<String> out;
  // The walk adds its own backslash, so one at the end of dir is taken off first.
  CollectTree(files, ExcludeTrailingBackslash(dir), "", out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace trevosa::app::test
