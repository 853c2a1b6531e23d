#include "tools/intune_detection.h"

#include <nlohmann/json.hpp>

#include "tools/json_text.h"

namespace trevosa::tool {

namespace {

// The key as Intune takes it: full root name and the usual letter case; the setup program
// writes the same key (registry key names ignore case).
const char* const kMachineUninstallKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char* const kUserUninstallKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

}  // namespace

std::string IntuneDetectionJson(const String& title, const std::optional<String>& display_version,
                                InstallScope scope, bool setup_is_32bit) {
  const bool machine = scope == InstallScope::Machine;
  nlohmann::ordered_json rule = {{"@odata.type", "#microsoft.graph.win32LobAppRegistryDetection"},
                                 {"check32BitOn64System", machine && setup_is_32bit},
                                 {"keyPath", Latin1ToUtf8((machine ? kMachineUninstallKey : kUserUninstallKey) + title)}};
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
