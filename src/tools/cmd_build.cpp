// trevosa build PROJECT OUTDIR [--stub SETUP_EXE] [--sign CERT KEY]
// Makes a ready distribution from a project file (see author/distribution_project.h): the
// setup program, the segment set of the payload, install.cfg, finstall.cfg and license.txt.
// The setup program is the setup.exe beside this tool unless --stub names one; --sign signs the
// copy in OUTDIR with Authenticode through osslsigncode.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "author/distribution_builder.h"
#include "platform/host_files.h"
#include "tools/command.h"
#include "tools/progress_line.h"
#include "tools/run_program.h"
#include "tools/scratch_folder.h"

namespace trevosa::tool {
namespace {

namespace fs = std::filesystem;

struct Options {
  fs::path project, out_dir, stub;
  std::vector<std::string> sign;  // CERT KEY
};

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

int RunBuild(const Options& o) {
  try {
    auto host = OpenHostFileSystem();
    const fs::path stub = o.stub.empty() ? ToolDirectory() / "setup.exe" : o.stub;
    if (!fs::is_regular_file(stub))
      throw Exception("setup program not found: " + stub.string() + " (name one with --stub)");
    if (!fs::is_regular_file(o.project)) throw Exception("project file not found: " + o.project.string());
    const fs::path project_dir = o.project.has_parent_path() ? o.project.parent_path() : fs::path(".");
    const author::DistributionProject project =
        author::ParseProject(host->ReadWholeFile(o.project.string()), project_dir);
    const author::DistributionPlan plan = author::PlanDistribution(*host, project);
    for (const String& warning : plan.warnings) std::fprintf(stderr, "warning: %s\n", warning.c_str());

    ScratchFolder scratch("trevosa-build");
    ProgressLine progress;
    auto result = author::BuildDistribution(*host, plan, o.out_dir, stub, scratch.path(),
                                            [&](const author::BuildProgress& p) {
                                              progress.Show("coding archive " + std::to_string(p.archive) + " of " +
                                                            std::to_string(p.archives) + ": " +
                                                            Megabytes(p.bytes_done) + " of " +
                                                            Megabytes(p.bytes_total));
                                            });
    progress.Clear();
    if (!o.sign.empty()) Sign(o.out_dir / "setup.exe", stub, o.sign[0], o.sign[1]);
    std::printf("%zu file(s), %s, in %zu segment(s); setup.exe%s, install.cfg, finstall.cfg%s written to %s\n",
                result.files, Megabytes(result.payload_bytes).c_str(), result.segment_paths.size(),
                o.sign.empty() ? "" : " (signed)", plan.license ? ", license.txt" : "", o.out_dir.string().c_str());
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
  return [o] { return RunBuild(*o); };
}

const bool registered =
    RegisterCommand({"build", "build PROJECT OUTDIR [--stub SETUP_EXE] [--sign CERT KEY]",
                     "Makes a ready distribution from an application folder and a project file.", DefineBuild});

}  // namespace
}  // namespace trevosa::tool
