// The winget manifests of a one-file setup.exe, schema 1.12.0: a version manifest, the default
// locale's and the installer's, as the winget-pkgs repository keeps them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "author/distribution_project.h"
#include "base/text.h"

namespace trevosa::tool {

inline constexpr const char* kWingetManifestVersion = "1.12.0";

// The entry in the list of installed programs that the install writes, as install.cfg says:
// its key name (the title) and the values it is given.
struct RegisteredEntry {
  String title;
  std::optional<String> display_version, publisher;
};
RegisteredEntry RegisteredEntryOf(const String& install_cfg);

// What the manifests say about the package and its installer.
struct WingetPackage {
  String identifier, version, locale, publisher, license, short_description;
  String installer_url;     // where winget downloads setup.exe
  String installer_sha256;  // 64 hexadecimal digits
  String architecture;      // "x86", "x64", "arm64"
  RegisteredEntry registered;  // its title is the package's name too
  // The distribution lets a user install it for themselves alone, without administrator
  // rights: a second installer entry of Scope user then goes into the manifest.
  bool per_user_allowed = false;
};

// The package as the project's [Project] keys and the distribution's install.cfg describe it.
// url: the installer's address; one ending in "/" names the folder setup.exe is put in.
// Throws Exception naming every [Project] key that is missing or not in the form winget takes.
WingetPackage WingetPackageFor(const author::PackageKeys& keys, const String& install_cfg, const String& url,
                               const String& sha256, const String& architecture);

struct ManifestFile {
  std::string name;  // "Orbit.Notes.installer.yaml"
  std::string text;  // UTF-8 YAML
};

// The three manifests, in the folder winget/<identifier>/<version>/ of the distribution.
std::vector<ManifestFile> WingetManifests(const WingetPackage& package);

// The architecture winget names for a PE image's Machine field; empty for one it has no name for.
String WingetArchitecture(uint16_t machine);

}  // namespace trevosa::tool
