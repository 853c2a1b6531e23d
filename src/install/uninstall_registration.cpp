#include "install/uninstall_registration.h"

#include "setup/registry.h"

namespace trevosa::install {

String UninstallCommand(const String& install_dir, const String& title) {
  return "\"" + install_dir + "setup.exe\" " + title;
}

void RegisterUninstall(Services& services, const String& install_dir, const String& title,
                       RunDisplay& display) {
  display.SetStatus("Creating Uninstaller");
  display.Pump();
  TRegistry reg(services.registry);
  reg.SetRootKey(RegRoot::LocalMachine);
  if (!reg.OpenKey(kUninstallKey + title, true)) return;
  reg.WriteString("DisplayName", title);
  reg.WriteString("UninstallString", UninstallCommand(install_dir, title));
  reg.CloseKey();
}

}  // namespace trevosa::install
