// The project file of a distribution: an INI file that names the application's folders, where
// their files are installed, the install.cfg settings, the licence and the segment size. Host
// paths in it are relative to the project file.
//
//   [Project]
//   Install Config=install.cfg       ; an install.cfg to start from (optional)
//   License=license.txt              ; the licence the wizard shows (optional)
//   Segment Size=floppy              ; floppy (1457664 bytes), one (a single segment) or bytes
//   Method=lh5                       ; coding of the payload: lh5, lzh, rle or none
//   Package Identifier=Orbit.Notes   ; for package managers (trevosa build --winget), with
//   Package Version=2.0              ; these defaults: [Setup Screen] Display Version,
//   Publisher=Orbit Labs             ; [Setup Screen] Publisher,
//   Package License=Proprietary      ; (required),
//   Short Description=Notes in orbit ; (required),
//   Package Locale=en-US             ; en-US
//
//   [Payload]
//   Orbit=app/Orbit                  ; a folder, carried as C:\Orbit on the authoring drive
//
//   [Files]
//   C:\Orbit=Installation Directory  ; a payload file or folder = where it goes: a directory
//   C:\Orbit\bin=Installation Directory\bin   ; word and sub-folders; the longest match wins,
//   C:\Orbit\tools=                  ; and an empty one carries files without installing them
//
//   [Directories]
//   Installation Directory\data=     ; an empty directory to create
//
//   [Setup Screen], [Autoexec.bat], [INI\Registry], [Desktop], [Launch Applications]: keys
//   written into install.cfg over those of Install Config.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/exceptions.h"
#include "compress/archive_format.h"

namespace trevosa::author {

// A project that cannot be built; the message names the file or key at fault.
TREVOSA_EXCEPTION(EProjectError, Exception);

inline constexpr uint64_t kFloppySegSize = 1457664;

struct PayloadFolder {
  String name;                    // the folder's name on the authoring drive: C:\<name>
  std::filesystem::path host_path;
};

struct Placement {
  String stage_path;   // "C:\Orbit\bin": a payload file or folder
  String destination;  // "Installation Directory\bin"; empty: carried, not installed
};

struct InstallCfgEntry {
  String section, key, value;
};

// What package managers are told about the application; a key not given is empty.
struct PackageKeys {
  String identifier;         // "Package Identifier"
  String version;            // "Package Version"
  String publisher;          // "Publisher"
  String license;            // "Package License": the licence's name, "MIT" or "Proprietary"
  String short_description;  // "Short Description"
  String locale;             // "Package Locale"
};

struct DistributionProject {
  std::optional<std::filesystem::path> install_cfg;
  std::optional<std::filesystem::path> license;
  uint64_t seg_size = kFloppySegSize;
  TCompressionMethod method = coLZH5;
  std::vector<PayloadFolder> payload;
  std::vector<Placement> placements;
  std::vector<String> directories;        // "Installation Directory\data"
  std::vector<InstallCfgEntry> install_cfg_entries;  // in file order
  PackageKeys package;
};

// The install.cfg sections a project may carry.
inline constexpr const char* kInstallCfgSections[] = {"Setup Screen", "Autoexec.bat", "INI\\Registry", "Desktop",
                                                      "Launch Applications"};

// Reads a project's text; project_dir is the folder host paths are relative to.
DistributionProject ParseProject(std::string_view text, const std::filesystem::path& project_dir);

}  // namespace trevosa::author
