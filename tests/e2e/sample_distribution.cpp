/*
 * Puts the sample distribution from the source tree onto a simulated machine in the forms the
 * tests need: configuration beside setup.exe, payload packed into disk segments, payload already
 * unpacked, or everything joined into one program file. PlaceDistribution comes first, since the
 * scope edits change the files it copies and the one-file program is made from what lies in the
 * folder by then.
 */
#include "e2e/sample_distribution.h"

#include <algorithm>
#include <fstream>

#include "author/archive_writer.h"
#include "author/segment_writer.h"
#include "platform/portable/ini_text.h"
#include "segment/appended_parts.h"

#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {

namespace fs = std::filesystem;

fs::path SampleDistributionDir() { return SourcePath("samples/distribution"); }

// Maps each full target path to the bytes expected there after an install. install_dir must end in
// a backslash and windows_dir must not, as the joins below show. The path of common.txt is fixed
// and does not follow install_dir.
std::map<String, String> SampleInstalledFiles(const String& install_dir, const String& windows_dir) {
  const fs::path payload = SampleDistributionDir() / "payload" / "Orbit";
  const String d = install_dir;
  // Destination and payload file, in the order of finstall.cfg; the later of two lines with
  // the same destination wins.
  const std::pair<String, fs::path> lines[] = {
      {d + "bin\\orbit.exe", payload / "bin/orbit.exe"},
      {d + "bin\\notes.dll", payload / "bin/notes.dll"},
      {d + "orbit.ico", payload / "orbit.ico"},
      {d + "readme.txt", payload / "readme.txt"},
      {d + "docs\\readme.txt", payload / "docs/readme.txt"},
      {d + "docs\\guide\\intro.txt", payload / "docs/guide/intro.txt"},
      {d + "docs\\guide\\shortcuts.txt", payload / "docs/guide/shortcuts.txt"},
      {d + "config\\settings.ini", payload / "config/settings.ini"},
      {d + "config\\settings.ini", payload / "config/site/settings.ini"},
      {"C:\\Program Files\\Orbit Shared\\common.txt", payload / "shared/common.txt"},
      {windows_dir + "\\System\\orbitrt.dll", payload / "shared/orbitrt.dll"},
      {windows_dir + "\\Fonts\\orbit.fon", payload / "fonts/orbit.fon"},
      {d + "install.cfg", SampleDistributionDir() / "install.cfg"},
      {d + "finstall.cfg", SampleDistributionDir() / "finstall.cfg"},
      {d + "logo.gif", payload / "art/logo.gif"},
      {d + "backdrop.bmp", payload / "art/backdrop.bmp"},
  };
  std::map<String, String> files;
  for (const auto& [target, source] : lines) files[target] = ReadHostBytes(source);
  files[d + "setup.exe"] = kSetupExeBytes;
  return files;
}

void PlaceDistribution(sim::SimMachine& machine, const String& source_dir) {
  const fs::path to = machine.HostPath(source_dir);
  fs::create_directories(to);
  for (const char* name : {"install.cfg", "finstall.cfg"})
    fs::copy_file(SampleDistributionDir() / name, to / name, fs::copy_options::overwrite_existing);
  std::ofstream(to / "setup.exe", std::ios::binary) << kSetupExeBytes;
}

// Edits the copies on the machine, never the sample itself. source_dir must end in a backslash,
// because file names are appended directly.
void SetSampleScope(sim::SimMachine& machine, const String& source_dir, const SampleScope& scope) {
  FileSystem& files = machine.services().files;
  IniText cfg(files.ReadWholeFile(source_dir + "install.cfg"));
  // A null scope leaves the setting as the sample has it.
  if (scope.scope) cfg.Set("Setup Screen", "Install Scope", scope.scope);
  if (scope.only_current_user) {
    // The sample lists six entries; the count has to agree with the two written here, both under
    // HKEY_CURRENT_USER.
    cfg.Set("INI\\Registry", "Count", "2");
    cfg.Set("INI\\Registry", "INIREG 0", "HKEY_CURRENT_USER\\Software\\Orbit Labs,Orbit Notes,Window,Maximized");
    cfg.Set("INI\\Registry", "INIREG 1", "HKEY_CURRENT_USER\\Software\\Orbit Labs,Orbit Notes\\Recent,File1,welcome.ont");
  }
  files.WriteWholeFile(source_dir + "install.cfg", cfg.Text());
  if (scope.only_install_dir) {
    String kept;
    // Drops the lines for shared, system and font folders, such as the one for common.txt, which
    // an install for one user may not write.
    for (const String& line : SplitNonEmpty(files.ReadWholeFile(source_dir + "finstall.cfg"), "\r\n"))
      if (StartsWith(line, "Installation Directory")) kept += line + "\r\n";
    files.WriteWholeFile(source_dir + "finstall.cfg", kept);
  }
}

// Packs the payload as an archive plus a list of its names, cuts the stream at seg_size and
// returns the number of segments; a smaller size gives more disks to change.
int PlaceSegments(sim::SimMachine& machine, const String& source_dir, size_t seg_size) {
  const fs::path root = SampleDistributionDir() / "payload";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root));
  // Directory iteration has no defined order. Sorting keeps the archive, and so the places where
  // it is cut, the same on every host.
  std::sort(files.begin(), files.end());

  author::ArchiveWriter data(MethodIdOf(coLZH));
  std::vector<String> names;
  for (const fs::path& relative : files) {
    String name;
    // Joins the parts with backslashes and none in front: Orbit/docs/readme.txt becomes
    // Orbit\docs\readme.txt.
    for (const auto& part : relative) name += (name.empty() ? "" : "\\") + part.string();
    data.AddFile({name}, ReadHostBytes(root / relative), coLZH);
    names.push_back(name);
  }
  author::SegmentArchive archive;
  archive.template_text = "c:\\*.*";
  archive.data = data.Bytes();
  // Computed from all the names, so it must follow the loop; the list file below is built with the
  // same length.
  archive.record_length = author::ListRecordLengthFor(names);
  author::ArchiveWriter list(MethodIdOf(coNone));
  list.AddFile({"disk.lst"}, author::BuildListFile(names, archive.record_length), coNone);
  archive.list_archive = list.Bytes();

  const auto segments = author::CutBySegmentSize(author::BuildLogicalStream({archive}), seg_size);
  author::WriteSegmentFiles(machine.services().files, ExcludeTrailingBackslash(source_dir), "disk", segments);
  return static_cast<int>(segments.size());
}

// Lays the payload out as if it had been expanded, for tests that skip the segments.
void PlacePayload(sim::SimMachine& machine, const String& work_dir) {
  const fs::path to = machine.HostPath(work_dir);
  fs::create_directories(to);
  fs::copy(SampleDistributionDir() / "payload", to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Call this last: it takes in every other file directly in the folder and deletes it, so the
// program has only what it carries. Subfolders are left alone.
void MakeOneFileProgram(sim::SimMachine& machine, const String& source_dir) {
  const fs::path dir = machine.HostPath(source_dir);
  std::vector<fs::path> carried;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().filename() != "setup.exe") carried.push_back(entry.path());
  std::sort(carried.begin(), carried.end());
  std::vector<std::pair<String, uint64_t>> table;
  String parts;
  for (const fs::path& file : carried) {
    const String bytes = ReadHostBytes(file);
    // The table and the joined bytes grow together in one order, so each part's place follows from
    // the sizes before it: after parts of 10 and 20 bytes the third begins at 30.
    table.emplace_back(file.filename().string(), bytes.size());
    parts += bytes;
    fs::remove(file);
  }
  std::ofstream(dir / "setup.exe", std::ios::binary | std::ios::trunc)
      << ReadHostBytes(SourcePath("tests/data/pe/orbitrt-1.dll")) + EncodeAppendedTable(table) + parts;
}

}  // namespace trevosa::test
