#include "install/uninstall_registration.h"

#include <cstdio>

#include "setup/app_title.h"
#include "setup/registry.h"
#include "setup/setup_switches.h"
#include "setup/window_routines.h"

namespace trevosa::install {

namespace {

// The title as the uninstall command gives it: as it is, which keeps the command of every
// plain title as before, unless Windows would split it into words that give another title.
String TitleArgument(const String& title) {
  bool changes = title.find('"') != String::npos;
  for (const String& word : SplitNonEmpty(title, " \t")) changes |= IsSetupSwitch(word);
  return changes ? CommandLineWord(title) : title;
}

}  // namespace

String UninstallCommand(const String& install_dir, const String& title, InstallScope scope) {
  return "\"" + install_dir + "setup.exe\" " + (scope == InstallScope::User ? "/CURRENTUSER " : "") +
         TitleArgument(title);
}

std::optional<String> UnregistrableTitle(const String& title) {
  if (NormalTitle(title).empty())
    return "Setup cannot install this application: its title ([Setup Screen] Text Line 1 of install.cfg) is empty, "
           "and the title names the application's Add/Remove entry and its uninstall command.";
  const String named = "Setup cannot install \"" + title + "\": its title ";
  if (title.find('\\') != String::npos)
    return named + "holds a backslash, which cannot be in the name of the application's Add/Remove entry.";
  if (IsSetupSwitch(NormalTitle(title)))
    return named + "is one of the program's switches, which its uninstall command cannot give it as a title.";
  return std::nullopt;
}

String RegistrationKeyName(const String& title, InstallScope scope) {
  // The key constant begins and ends with a backslash, so neither join needs a separator.
  return RegRootName(RegistrationRoot(scope)) + String(kUninstallKey) + title;
}

String InstallDateText(const LocalDateTime& date) {
  char text[16];
  // The remainders hold the fields to four, two and two digits, which fit the buffer: 7 March 2024
  // gives 20240307.
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year % 10000, date.month % 100, date.day % 100);
  return text;
}

bool RegisterUninstall(Services& services, const UninstallEntry& entry, RunDisplay& display) {
  display.SetStatus("Creating Uninstaller");
  display.Pump();
  TRegistry reg(services.registry);
  reg.SetRootKey(RegistrationRoot(entry.scope));
  if (!reg.OpenKey(kUninstallKey + entry.title, true)) {
    display.Note("Not registered for removal: cannot create " + RegistrationKeyName(entry.title, entry.scope));
    return false;
  }
  const String command = UninstallCommand(entry.install_dir, entry.title, entry.scope);
  reg.WriteString("DisplayName", entry.title);
  reg.WriteString("UninstallString", command);
  reg.WriteString("QuietUninstallString", command + " " + kQuietSwitch);
  reg.WriteString("DisplayIcon", entry.install_dir + (entry.icon_file.empty() ? String("setup.exe") : entry.icon_file));
  if (entry.display_version) reg.WriteString("DisplayVersion", *entry.display_version);
  if (entry.publisher) reg.WriteString("Publisher", *entry.publisher);
  reg.WriteString("InstallLocation", entry.install_dir);
  // Adding 1023 before dividing rounds up: 1 and 1024 bytes give 1, 1025 gives 2. Larger results
  // than a 32-bit value can hold are capped at its maximum.
  const uint64_t kilobytes = (entry.installed_bytes + 1023) / 1024;
  reg.WriteInteger("EstimatedSize", kilobytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(kilobytes));
  reg.WriteString("InstallDate", InstallDateText(services.clock.Now()));
  reg.WriteInteger("NoModify", 1);
  reg.WriteInteger("NoRepair", 1);
  reg.CloseKey();
  display.Note("Registered for removal: " + RegistrationKeyName(entry.title, entry.scope) + " (" + command + ")");
  return true;
}

}  // namespace trevosa::install
