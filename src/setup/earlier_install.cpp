#include "setup/earlier_install.h"

#include "setup/registration_lookup.h"
#include "setup/uninstall_log_sections.h"
#include "transaction/transaction.h"

namespace trevosa {

bool LogNamesTitle(const IniText& log, const String& title) {
  const auto logged = log.GetUnquoted(install::kNameSection, install::kTitleKey);
  // The match is exact, letter case included; a log without the title key names no install.
  return logged && *logged == title;
}

bool HoldsInstallOf(FileSystem& files, const String& dir, const String& title) {
  try {
    return LogNamesTitle(IniText(files.ReadFileIfExists(dir + install::kUninstallLogName)), title);
  } catch (const Exception&) {
    return false;
  }
}

std::optional<String> RegisteredInstallOf(Services& services, const String& title, RegRoot root) {
  const String dir = UninstallStringDirectory(RegisteredUninstallString(services, title, root));
  if (dir.empty() || !HoldsInstallOf(services.files, dir, title)) return std::nullopt;
  return dir;
}

std::optional<String> OwnNameTakenIn(FileSystem& files, const String& dir, const String& own_setup) {
  for (const char* name : {install::kUninstallLogName, transaction::kKeptJournalName, transaction::kBackupFolderName})
    if (files.GetAttributes(dir + name)) return String(name);
  const String setup = dir + "setup.exe";
  const std::vector<FindData> found = files.FindFiles(setup);
  if (found.empty()) return std::nullopt;
  const std::vector<FindData> own = files.FindFiles(own_setup);
  try {
    // Sizes are compared first, so both programs are read whole only when they could be equal.
    if (found.size() == 1 && own.size() == 1 && !(found[0].attributes & faDirectory) && found[0].size == own[0].size &&
        files.ReadWholeFile(setup) == files.ReadWholeFile(own_setup))
      return std::nullopt;
  } catch (const Exception&) {
  }
  // Also reached when reading either program throws: what cannot be shown to be the same counts as
  // taken.
  return String("setup.exe");
}

}  // namespace trevosa
