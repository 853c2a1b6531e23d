// trevosa build PROJECT OUTDIR [--stub SETUP_EXE] [--sign CERT KEY] [--single-file] [--winget URL]
// Makes a ready distribution from a project file (see author/distribution_project.h): the
// setup program, the segment set of the payload, install.cfg, finstall.cfg and license.txt,
// and intune-detection.json. The setup program is the setup.exe beside this tool unless --stub
// names one. --single-file writes setup.exe alone, the other files appended to it; --winget
// adds the winget manifests of that file; --sign signs setup.exe in OUTDIR with Authenticode
// through osslsigncode.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "author/distribution_builder.h"
#include "author/segment_set_file_writer.h"
#include "author/single_file_setup_writer.h"
#include "base/sha256.h"
#include "platform/host_files.h"
#include "platform/portable/ini_text.h"
#include "platform/portable/pe_layout.h"
#include "tools/command.h"
#include "tools/intune_detection.h"
#include "tools/progress_line.h"
#include "tools/run_program.h"
#include "tools/scratch_folder.h"
#include "tools/winget_manifests.h"

namespace trevosa::tool {
namespace {

namespace fs = std::filesystem;

struct Options {
  fs::path project, out_dir, stub;
  std::vector<std::string> sign;  // CERT KEY
  bool single_file = false;
  std::string winget_url;
};

const char* const kIntuneDetectionFile = "intune-detection.json";
// The files of a folder distribution beside setup.exe and its segments.
constexpr const char* kConfigFiles[] = {"install.cfg", "finstall.cfg", "license.txt"};

std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// Signs the setup program in place. The signing time is the last write of the program shipped
// (stub), so that the same inputs give the same signed bytes.
void Sign(const fs::path& exe, const fs::path& stub, const fs::path& cert, const fs::path& key) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(fs::last_write_time(stub)).time_since_epoch());
  const fs::path unsigned_exe = exe.string() + ".unsigned";
  fs::rename(exe, unsigned_exe);
  int code = RunProgram({"osslsigncode", "sign", "-certs", cert.string(), "-key", key.string(), "-h", "sha256",
                         "-time", std::to_string(stamp.count()), "-in", unsigned_exe.string(), "-out", exe.string()});
  fs::remove(unsigned_exe);
  if (code != 0)
    throw Exception(code < 0 ? "cannot run osslsigncode (is it installed?)"
                             : "osslsigncode could not sign " + exe.string() + " with " + cert.string());
}

// The stub's PE layout; nothing for a stand-in that is no Windows program.
std::optional<PeLayout> StubLayout(const fs::path& stub) {
  std::ifstream in(stub, std::ios::binary);
  std::string head(kPeLayoutHeadBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return ReadPeLayout(head);
}

std::string FileSha256(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  Sha256 sha;
  std::vector<char> buffer(1 << 16);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    sha.Update(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
  return Sha256Hex(sha.Finish());
}

// OUTDIR/setup.exe from the folder distribution built in `folder`; the files of an earlier
// folder build in OUTDIR go, so that setup.exe is alone there.
void WriteSingleFile(const fs::path& folder, const author::BuildResult& result, const fs::path& stub,
                     const fs::path& out_dir) {
  std::vector<author::FileToAppend> files;
  for (const char* name : kConfigFiles)
    if (fs::exists(folder / name)) files.push_back({name, folder / name});
  for (const String& segment : result.segment_paths) {
    const String name = ExtractFileName(segment);  // the host file system's paths end in "\disk.001"
    files.push_back({name, folder / name});
  }
  fs::create_directories(out_dir);
  author::RemoveSegmentFiles(out_dir, "disk");
  for (const char* name : kConfigFiles) fs::remove(out_dir / name);
  author::WriteSingleFileSetup(stub, files, out_dir / "setup.exe");
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw Exception("cannot write " + path.string());
}

// The winget package, checked before anything is built; the installer's checksum comes last.
WingetPackage WingetPackageOf(const Options& o, const author::DistributionProject& project,
                              const author::DistributionPlan& plan, const std::optional<PeLayout>& stub,
                              const String& sha256) {
  const String architecture = stub ? WingetArchitecture(stub->machine) : String();
  return WingetPackageFor(project.package, plan.install_cfg, o.winget_url, sha256, architecture);
}

// The rule Intune detects the installed application by. A stand-in stub counts as the 32-bit
// program setup.exe is.
void WriteIntuneDetection(const fs::path& out_dir, const author::DistributionPlan& plan,
                          const std::optional<PeLayout>& stub) {
  const RegisteredEntry entry = RegisteredEntryOf(plan.install_cfg);
  const bool x86 = !stub || WingetArchitecture(stub->machine) == "x86";
  const InstallScope scope =
      ScopeOfferOf(IniText(plan.install_cfg).Get("Setup Screen", kInstallScopeKey)).preferred;
  WriteText(out_dir / kIntuneDetectionFile, IntuneDetectionJson(entry.title, entry.display_version, scope, x86));
}

int RunBuild(const Options& o) {
  try {
    auto host = OpenHostFileSystem();
    const fs::path stub = o.stub.empty() ? ToolDirectory() / "setup.exe" : o.stub;
    if (!fs::is_regular_file(stub))
      throw Exception("setup program not found: " + stub.string() + " (name one with --stub)");
    if (!fs::is_regular_file(o.project)) throw Exception("project file not found: " + o.project.string());
    if (!o.winget_url.empty() && !o.single_file)
      throw Exception("--winget needs --single-file: winget installs from one downloaded file");
    const fs::path project_dir = o.project.has_parent_path() ? o.project.parent_path() : fs::path(".");
    const author::DistributionProject project =
        author::ParseProject(host->ReadWholeFile(o.project.string()), project_dir);
    author::DistributionPlan plan = author::PlanDistribution(*host, project);
    for (const String& warning : plan.warnings) std::fprintf(stderr, "warning: %s\n", warning.c_str());
    // Inside one file the payload needs no cutting for disks.
    if (o.single_file) plan.seg_size = std::numeric_limits<uint32_t>::max();
    const std::optional<PeLayout> stub_layout = StubLayout(stub);
    if (!o.winget_url.empty()) WingetPackageOf(o, project, plan, stub_layout, String(64, '0'));

    ScratchFolder scratch("trevosa-build");
    const fs::path folder = o.single_file ? scratch.path() / "distribution" : o.out_dir;
    ProgressLine progress;
    auto result = author::BuildDistribution(*host, plan, folder, stub, scratch.path(),
                                            [&](const author::BuildProgress& p) {
                                              progress.Show("coding archive " + std::to_string(p.archive) + " of " +
                                                            std::to_string(p.archives) + ": " +
                                                            Megabytes(p.bytes_done) + " of " +
                                                            Megabytes(p.bytes_total));
                                            });
    progress.Clear();
    if (o.single_file) WriteSingleFile(folder, result, stub, o.out_dir);
    if (!o.sign.empty()) Sign(o.out_dir / "setup.exe", stub, o.sign[0], o.sign[1]);
    WriteIntuneDetection(o.out_dir, plan, stub_layout);
    fs::path manifests;
    if (!o.winget_url.empty()) {
      const WingetPackage package = WingetPackageOf(o, project, plan, stub_layout, FileSha256(o.out_dir / "setup.exe"));
      manifests = o.out_dir / "winget" / package.identifier / package.version;
      for (const ManifestFile& file : WingetManifests(package)) WriteText(manifests / file.name, file.text);
    }
    if (o.single_file)
      std::printf("%zu file(s), %s; setup.exe%s with its setup files appended, %s%s written to %s\n", result.files,
                  Megabytes(result.payload_bytes).c_str(), o.sign.empty() ? "" : " (signed)", kIntuneDetectionFile,
                  manifests.empty() ? "" : (", " + manifests.lexically_relative(o.out_dir).generic_string()).c_str(),
                  o.out_dir.string().c_str());
    else
      std::printf("%zu file(s), %s, in %zu segment(s); setup.exe%s, install.cfg, finstall.cfg%s, %s written to %s\n",
                  result.files, Megabytes(result.payload_bytes).c_str(), result.segment_paths.size(),
                  o.sign.empty() ? "" : " (signed)", plan.license ? ", license.txt" : "", kIntuneDetectionFile,
                  o.out_dir.string().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

CommandRun DefineBuild(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.add_option("PROJECT", o->project, "the project file (INI)")->required();
  command.add_option("OUTDIR", o->out_dir, "the folder that receives the distribution")->required();
  command.add_option("--stub", o->stub, "the setup program to ship (default: setup.exe beside this tool)");
  command.add_option("--sign", o->sign, "sign setup.exe with this certificate (PEM) and private key")
      ->expected(2)
      ->type_name("CERT KEY");
  command.add_flag("--single-file", o->single_file,
                   "write setup.exe alone, the segment set, install.cfg, finstall.cfg and license.txt appended to it");
  command.add_option("--winget", o->winget_url,
                     "also write winget manifests for setup.exe downloaded from URL (a URL ending in / is its folder)")
      ->type_name("URL");
  return [o] { return RunBuild(*o); };
}

const bool registered =
    RegisterCommand({"build", "build PROJECT OUTDIR [--stub SETUP_EXE] [--sign CERT KEY] [--single-file] [--winget URL]",
                     "Makes a ready distribution from an application folder and a project file.", DefineBuild});

}  // namespace
}  // namespace trevosa::tool
