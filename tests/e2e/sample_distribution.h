// The sample distribution of samples/distribution: install.cfg and finstall.cfg as they lie
// beside setup.exe, and payload/, the files as they lie in WorkDir once the segment set has
// been expanded.
#pragma once

#include <filesystem>
#include <map>

#include "base/text.h"
#include "platform/sim/sim_machine.h"

namespace trevosa::test {

std::filesystem::path SampleDistributionDir();

// Where the tests put the distribution on a simulated machine: the folder setup.exe runs from.
inline constexpr const char* kSampleSourceDir = "C:\\Downloads\\Orbit Setup\\";
// The bytes the tests use for setup.exe: the program itself is not part of a simulated machine.
inline constexpr const char* kSetupExeBytes = "MZ stand-in for setup.exe\r\n";

// The files an install of the sample into install_dir (with trailing backslash) writes, by
// destination, with the bytes each must hold.
std::map<String, String> SampleInstalledFiles(const String& install_dir, const String& windows_dir);

// Writes setup.exe, install.cfg and finstall.cfg into source_dir on the machine (a Windows
// path with trailing backslash), creating it.
void PlaceDistribution(sim::SimMachine& machine, const String& source_dir);

// Packs the payload into a segment set of segments of at most seg_size bytes (LZH coded, one
// archive under the template c:\*.*) and writes it as disk.001, disk.002, ... into source_dir.
// Gives the number of segments.
int PlaceSegments(sim::SimMachine& machine, const String& source_dir, size_t seg_size);

// How the tests change the sample's configuration in source_dir for installs by scope.
struct SampleScope {
  const char* scope = nullptr;     // "Install Scope"; nullptr: absent
  bool only_install_dir = true;    // finstall.cfg keeps only the lines of the installation directory
  bool only_current_user = true;   // [INI\Registry] keeps only the entries below HKEY_CURRENT_USER
};
void SetSampleScope(sim::SimMachine& machine, const String& source_dir, const SampleScope& scope);

// Copies the payload tree into work_dir on the machine (a Windows path with trailing
// backslash), as the bootstrap expander leaves it.
void PlacePayload(sim::SimMachine& machine, const String& work_dir);

// Turns the distribution in source_dir into one setup.exe: a program image that carries every
// other file of the folder appended to it, as the builder writes one; those files go.
void MakeOneFileProgram(sim::SimMachine& machine, const String& source_dir);

}  // namespace trevosa::test
