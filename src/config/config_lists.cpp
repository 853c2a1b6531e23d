/*
 * Fills the run state's work lists from the configuration sections and from finstall.cfg.
 */
#include "config/config_lists.h"

#include <algorithm>

namespace trevosa::config {

void ReadConfigLists(const TIniFile& ini, TRunState& state) {
  ini.ReadSection("Autoexec.bat", state.AutoexecLines);

  // An absent Count reads as -1 and, like 0, adds nothing; 5000 is cut to 4096.
  const int32_t count = std::min(ini.ReadInteger("INI\\Registry", "Count", -1), kMaxIniRegEntries);
  for (int32_t i = 0; i < count; ++i)
    state.IniRegEntries.Add(ini.ReadString("INI\\Registry", "INIREG " + std::to_string(i), String()));

  TStringList launch;
  ini.ReadSection("Launch Applications", launch);
  state.LaunchList.Clear();
  // The first two characters are dropped, so "C:\app.exe" becomes WorkDir + "\app.exe"; a shorter
  // text leaves WorkDir alone.
  for (const auto& entry : launch)
    state.LaunchList.Add(state.WorkDir + (entry.text.size() > 2 ? entry.text.substr(2) : String()));

  ini.ReadSection("Desktop", state.DesktopEntries);
}

void LoadInstallFileList(FileSystem& files, const String& dir, TRunState& state) {
  const String path = dir + "finstall.cfg";
  if (files.FileExists(path)) state.InstallFileList.SetText(files.ReadWholeFile(path));
}

}  // namespace trevosa::config
