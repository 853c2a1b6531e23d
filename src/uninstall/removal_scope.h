// What the uninstall log (uninstaller.cfg) lets the uninstaller remove.
//
// A log written by this system's install records ownership: [Installed Files] names every file
// the install wrote and [Created Folders] every directory it created that did not exist before.
// With [Installed Files] present, only those files are deleted (a "*.*" key of [Files] selects
// among them) and only created directories are removed or swept, so whatever the user keeps
// in a directory the install merely used (the Desktop, Program Files, a data folder) stays.
// A log without it (written elsewhere) gets the cautious reading: only exact full-path keys of
// [Files] are deleted, masks delete nothing, and no directory is removed or swept.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/services.h"

namespace trevosa::uninstall {

class RemovalScope {
 public:
  // Reads the log at log_path; a missing or unreadable log gives empty lists (ReadError says
  // which).
  static RemovalScope Read(Services& services, const String& log_path);

  // Keys of [Files], [Folder] and [Registry] in file order, as the profile service lists them.
  std::vector<String> files, folders, registry;
  String title;  // [Name] Title
  // [Created Keys]: keys the install created, each to go once it holds nothing.
  std::vector<String> created_keys;

  bool RecordsOwnership() const { return records_ownership_; }
  // Why the log that is there could not be read whole; empty when it could, or when there is
  // none. A log read in part must not pass for one without the install's record.
  const String& ReadError() const { return read_error_; }
  // Whether the file at path (a full path) may be deleted.
  bool MayDeleteFile(const String& path) const;
  // Whether a [Files] key deletes its one file by name (no mask), given MayDeleteFile.
  static bool IsMask(const String& key);
  // Whether the directory may be removed, or swept with everything below it.
  bool WasCreated(const String& directory) const;
  // The created directories no [Folder] key names (parents of what the install used), deepest
  // first: the order in which they can go once empty. Named folders keep their own order.
  std::vector<String> UnnamedCreatedFoldersDeepestFirst() const;
  // Every created directory, as the log spells it, without a trailing backslash; sorted.
  std::vector<String> CreatedFolders() const;

  // "X:\..." : logs name every file and directory by its full path; anything else would be
  // taken relative to whatever directory is current, so it names nothing here.
  static bool IsFullPath(const String& path);
  // The [Files] and [Installed Files] keys that name files by anything but a full path
  // (\\server\share\..., C:/..., \Dir\...): files of the install that no removal takes away.
  const std::vector<String>& UnownedPaths() const { return unowned_paths_; }

  void AddInstalledFile(const String& path);
  void AddCreatedFolder(const String& directory);

 private:
  static String Normal(const String& path);
  bool records_ownership_ = false;
  String read_error_;
  std::unordered_set<String> installed_files_;
  std::unordered_map<String, String> created_folders_;  // normal form -> as logged
  std::unordered_set<String> exact_files_;  // the cautious reading: [Files] keys without a mask
  std::vector<String> unowned_paths_;
};

}  // namespace trevosa::uninstall
