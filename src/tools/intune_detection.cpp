#include "tools/intune_detection.h"

#include <nlohmann/json.hpp>

#include "tools/json_text.h"

namespace trevosa::tool {

namespace {

// The key as Intune takes it: full root name and the usual letter case; the setup program
// writes the same key below HKEY_LOCAL_MACHINE (registry key names ignore case).
const char* const kUninstallKeyPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

}  // namespace

std::string IntuneDetectionJson(const String& title, const std::optional<String>& display_version,
                                bool check_32bit_on_64bit) {
  nlohmann::ordered_json rule = {{"@odata.type", "#microsoft.graph.win32LobAppRegistryDetection"},
                                 {"check32BitOn64System", check_32bit_on_64bit},
                                 {"keyPath", Latin1ToUtf8(kUninstallKeyPath + title)}};
  if (display_version) {
    rule["valueName"] = "DisplayVersion";
    rule["detectionType"] = "version";
    rule["operator"] = "equal";
    rule["detectionValue"] = Latin1ToUtf8(*display_version);
  } else {
    rule["valueName"] = nullptr;
    rule["detectionType"] = "exists";
    rule["operator"] = "notConfigured";
    rule["detectionValue"] = nullptr;
  }
  const nlohmann::ordered_json document = {{"detectionRules", nlohmann::ordered_json::array({rule})}};
  return document.dump(2) + "\n";
}

}  // namespace trevosa::tool
