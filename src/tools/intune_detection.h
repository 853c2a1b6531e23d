// intune-detection.json: the rule by which Microsoft Intune tells that the application is
// installed, in the form of a Win32 app's detectionRules in Microsoft Graph
// (win32LobAppRegistryDetection): the Add/Remove entry's DisplayVersion equals this version.
#pragma once

#include <optional>
#include <string>

#include "base/text.h"

namespace trevosa::tool {

// title: the Uninstall key's name; display_version: the value the install registers (without
// one, the rule asks only that the key exists). check_32bit_on_64bit: the setup program is a
// 32-bit program, whose registry writes Windows redirects to WOW6432Node.
std::string IntuneDetectionJson(const String& title, const std::optional<String>& display_version,
                                bool check_32bit_on_64bit);

}  // namespace trevosa::tool
