// intune-detection.json: the rule by which Microsoft Intune tells that the application is
// installed, in the form of a Win32 app's detectionRules in Microsoft Graph
// (win32LobAppRegistryDetection): the Add/Remove entry's DisplayVersion equals this version. The
// entry is looked for where an install without a scope switch registers it.
#pragma once

#include <optional>
#include <string>

#include "base/text.h"
#include "setup/install_scope.h"

namespace trevosa::tool {

// title: the Uninstall key's name; display_version: the value the install registers (without
// one, the rule asks only that the key exists). scope: where the install registers it, below
// HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER. setup_is_32bit: the setup program is a 32-bit
// program, whose writes below HKEY_LOCAL_MACHINE\SOFTWARE Windows redirects to WOW6432Node (the
// user's Software key is not redirected).
std::string IntuneDetectionJson(const String& title, const std::optional<String>& display_version,
                                InstallScope scope, bool setup_is_32bit);

}  // namespace trevosa::tool
