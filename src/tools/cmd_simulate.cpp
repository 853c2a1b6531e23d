// trevosa simulate DISTDIR [--dir PATH] [--single-file] [--current-user] [--json]: installs a
// distribution on a fresh simulated machine as setup /VERYSILENT does (/CURRENTUSER with
// --current-user), removes it as Windows does, and reports what the install wrote and what the
// removal left behind, with the reason for each leftover. --single-file: DISTDIR's setup.exe
// alone, which carries its setup files. The exit code is
// the setup program's (0, 1602, 1603, 3010; the process status keeps their low 8 bits): the
// install's, or the removal's when that is not 0; 1 when a run could not be carried out, 2 a
// usage error.
#include <cctype>
#include <cstdio>
#include <memory>

#include "tools/command.h"
#include "tools/simulation.h"
#include "tools/simulation_output.h"

namespace trevosa::tool {
namespace {

struct Options {
  std::string distribution;
  std::string dir;
  bool single_file = false;
  bool current_user = false;
  bool json = false;
};

// A full Windows path: a drive letter, a colon and a backslash.
bool IsFullWindowsPath(const std::string& path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\';
}

int RunSimulate(const Options& o) {
  std::error_code ec;
  if (!std::filesystem::is_directory(o.distribution, ec)) {
    std::fprintf(stderr, "no distribution folder %s\n", o.distribution.c_str());
    return UsageError("simulate");
  }
  if (!o.dir.empty() && !IsFullWindowsPath(o.dir)) {
    std::fprintf(stderr, "--dir takes a full Windows path such as C:\\Apps\\Orbit, not %s\n", o.dir.c_str());
    return UsageError("simulate");
  }
  if (o.single_file && !std::filesystem::is_regular_file(std::filesystem::path(o.distribution) / "setup.exe", ec)) {
    std::fprintf(stderr, "no setup.exe in %s\n", o.distribution.c_str());
    return UsageError("simulate");
  }
  SimulationRequest request{o.distribution, std::nullopt, o.single_file, o.current_user};
  if (!o.dir.empty()) request.install_dir = o.dir;
  SimulationReport report;
  try {
    report = Simulate(request);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const std::string out = o.json ? SimulationJson(report) : SimulationText(report);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return report.exit_code;
}

CommandRun DefineSimulate(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.add_option("DISTDIR", o->distribution, "the distribution folder (setup.exe, disk.001, install.cfg, ...)")
      ->required();
  command.add_option("--dir", o->dir, "the installation directory, passed to setup as /DIR (a Windows path)");
  command.add_flag("--single-file", o->single_file,
                   "DISTDIR holds a one-file setup.exe: place it alone and expand it from itself");
  command.add_flag("--current-user", o->current_user,
                   "install for the current user alone, passing /CURRENTUSER (the distribution must allow it)");
  command.add_flag("--json", o->json, "one JSON document instead of text");
  return [o] { return RunSimulate(*o); };
}

const bool registered = RegisterCommand(
    {"simulate", "simulate DISTDIR [--dir PATH] [--single-file] [--current-user] [--json]",
     "Installs a distribution unattended on a fresh simulated machine, removes it, and reports what "
     "each wrote and left behind.",
     DefineSimulate});

}  // namespace
}  // namespace trevosa::tool
