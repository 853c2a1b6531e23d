// The file version a Windows executable or DLL carries in its version resource, read from the
// file's bytes on any host.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/text.h"

namespace trevosa {

struct FileVersion {
  uint16_t major = 0, minor = 0, build = 0, revision = 0;
  auto operator<=>(const FileVersion&) const = default;
};

// The VS_FIXEDFILEINFO file version of a PE image (32- or 64-bit), from its resource section's
// RT_VERSION entry (first language found); nothing when the bytes are no PE image or hold no
// version resource. Never reads outside `image`.
std::optional<FileVersion> ReadPeFileVersion(std::string_view image);

String FileVersionText(const FileVersion& version);  // "1.2.3.4"

}  // namespace trevosa
