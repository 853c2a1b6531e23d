// The release of the setup program and its tools (setup.rc's VERSIONINFO says the same).
#pragma once

namespace trevosa {

inline constexpr const char* kTrevosaVersion = "1.0.0";

}  // namespace trevosa
