/*
 * Builds a distribution folder in two stages. Each planned archive is first coded into its own
 * scratch file, with progress reported over the whole payload; then the archives are cut into
 * segments in the output folder, and the configuration, license and setup program are put beside
 * them.
 */
#include "author/distribution_builder.h"

#include "author/segment_set_file_writer.h"

namespace trevosa::author {

namespace fs = std::filesystem;

BuildResult BuildDistribution(FileSystem& host, const DistributionPlan& plan, const fs::path& out_dir,
                              const fs::path& stub, const fs::path& scratch_dir,
                              const std::function<void(const BuildProgress&)>& progress) {
  // Checked first, so a missing setup program fails before the long coding work.
  if (!fs::is_regular_file(stub)) throw EProjectError("setup program not found: " + stub.string());
  BuildResult result;
  BuildProgress state;
  state.archives = plan.archives.size();
  for (const auto& archive : plan.archives)
    for (const auto& file : archive.files) state.bytes_total += file.size;

  const String spool = (scratch_dir / "entry.spool").string();
  std::vector<ArchiveInFile> archives;
  for (const auto& planned : plan.archives) {
    ++state.archive;
    ArchiveInFile archive;
    std::vector<String> names;
    for (const auto& file : planned.files) names.push_back(file.stored_name);
    archive.scan = ScanRecordFor(planned.template_text, names, "disk.lst");
    // The size is taken before push_back, so the files are 0.arc, 1.arc and so on.
    archive.data_path = (scratch_dir / (std::to_string(archives.size()) + ".arc")).string();
    // The callback counts within one archive: with 500 bytes before it and 200 done, 700 are
    // reported.
    const uint64_t before = state.bytes_done;
    archive.data_size = WriteFolderArchive(host, planned.files, plan.method, archive.data_path, spool, [&](uint64_t done) {
      state.bytes_done = before + done;
      if (progress) progress(state);
    });
    result.files += planned.files.size();
    archives.push_back(std::move(archive));
  }

  fs::create_directories(out_dir);
  // A smaller set would otherwise leave old segments behind: after five, a set of three would keep
  // disk.004 and disk.005.
  RemoveSegmentFiles(out_dir, "disk");
  result.segment_paths = WriteSegmentSetFiles(host, out_dir.string(), "disk", plan.seg_size, archives);
  result.payload_bytes = state.bytes_total;
  host.WriteWholeFile((out_dir / "install.cfg").string(), plan.install_cfg);
  host.WriteWholeFile((out_dir / "finstall.cfg").string(), plan.finstall_cfg);
  const fs::path license = out_dir / "license.txt";
  // Without a license in the plan, one from an earlier build is removed; removing a file that does
  // not exist is no error.
  if (plan.license) fs::copy_file(*plan.license, license, fs::copy_options::overwrite_existing);
  else fs::remove(license);
  fs::copy_file(stub, out_dir / "setup.exe", fs::copy_options::overwrite_existing);
  return result;
}

}  // namespace trevosa::author
