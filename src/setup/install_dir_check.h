// The installation directory as a user types it on the directory page or an administrator gives
// it with /DIR: brought to its one normal form, or refused with the reason. The page, /DIR and
// so the registration and the uninstall log all see only the normal form.
#pragma once

#include "base/string_list.h"
#include "base/text.h"

namespace trevosa {

// Windows' limits: a folder CreateDirectory makes, and any other path (MAX_PATH less its NUL).
inline constexpr size_t kMaxFolderPath = 247;
inline constexpr size_t kMaxFilePath = 259;

struct InstallDirCheck {
  String dir;      // the normal form, without a trailing backslash; empty when refused
  String refusal;  // the message for the user; empty when accepted
};

// The normal form: blanks around the text dropped, "/" read as "\", runs of separators one,
// "." and ".." resolved, the drive letter in capitals, no trailing backslash: a full path
// "X:\Folder\...". A bare drive "X:" means its root. Refused, each with its own message:
//   a path that is not full ("Apps", "\Apps", "C:Apps": each would be read against a current
//   directory that neither Setup nor the removal can know), ".." above the root;
//   network (\\server\share) and device paths (\\?\, \\.\) and device names as any
//   component (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, also with an extension);
//   characters Windows does not allow in a name (< > : " | ? * and control characters), and
//   "=", at which a key of the uninstall log, the path of an installed file, would end;
//   a name ending in a dot or a blank (Windows would drop them and install elsewhere);
//   a drive root, and the Windows directory tree (windows_dir, e.g. "C:\WINDOWS");
//   a folder longer than kMaxFolderPath, or a file of file_list (InstallFileList lines)
//   or of Setup's own (uninstaller.cfg, install-journal.txt, ...) whose path there would
//   exceed kMaxFilePath.
InstallDirCheck CheckInstallDir(const String& text, const TStringList& file_list, const String& windows_dir);

// "CON", "con.txt", "Com1 .log": a name Windows opens as a device whatever follows it.
bool IsWindowsDeviceName(const String& name);

}  // namespace trevosa
