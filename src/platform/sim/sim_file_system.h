// The simulated machine's drives: Windows paths over host folders, with Windows rules kept by
// the machine itself (case-insensitive names, attributes, sharing, in-use files, failures).
// A machine's drive X is <machine>/x; other folders of the host can stand as drives too
// (DriveFolders): the trevosa tool reads and writes segment sets through them, so that the
// components keep working with Windows paths and nothing lands outside the folders given.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "platform/file_system.h"
#include "platform/sim/fault_plan.h"
#include "platform/sim/file_state_log.h"
#include "platform/sim/host_folder.h"
#include "platform/windows_path.h"

namespace trevosa::sim {

class MachineSettings;

// Drive letter (upper case) -> the host folder that is its root.
using DriveFolders = std::map<char, std::filesystem::path>;

class SimFileSystem : public FileSystem {
 public:
  // drives: empty for the machine's own drives, else the only drives there are, the first in
  // letter order current. machine_dir keeps the state the host cannot (attributes, files in use) either way.
  SimFileSystem(std::filesystem::path machine_dir, MachineSettings& settings, FaultPlan& faults,
                DriveFolders drives = {});
  ~SimFileSystem() override;
  SimFileSystem(const SimFileSystem&) = delete;
  SimFileSystem& operator=(const SimFileSystem&) = delete;

  std::unique_ptr<File> OpenFile(const String& path, FileAccess access, FileShare share) override;
  std::unique_ptr<File> CreateFile(const String& path, FileShare share) override;
  std::unique_ptr<File> CreateNewFile(const String& path) override;
  bool DeleteFile(const String& path) override;
  bool MoveFile(const String& from, const String& to) override;
  bool CreateDirectory(const String& path) override;
  bool RemoveDirectory(const String& path) override;
  std::optional<uint32_t> GetAttributes(const String& path) override;
  bool SetAttributes(const String& path, uint32_t attributes) override;
  std::optional<LocalDateTime> GetLastWriteTime(const String& path) override;
  bool SetLastWriteTime(const String& path, const LocalDateTime& time) override;
  std::vector<FindData> FindFiles(const String& pattern) override;
  std::optional<DiskFreeSpace> GetDiskFreeSpace(const String& root) override;
  String GetCurrentDirectory() override { return current_dir_; }
  bool SetCurrentDirectory(const String& path) override;
  String GetFullPathName(const String& path) override;
  String GetWindowsDirectory() override;
  String GetTempPath() override;
  std::optional<String> GetShortPathName(const String& path) override;
  OsError LastError() const override { return last_error_; }

  // Host path of a Windows path: existing components are matched without regard to case,
  // missing ones keep the case given. nullopt for paths the machine cannot hold. The caller may
  // change the host folder there: what this file system knew of it is read again when next needed.
  std::optional<std::filesystem::path> HostPath(const String& path);
  void SetInUse(const String& path, bool in_use);
  void ClearInUse();
  bool DeleteFileAtRestart(const String& path) override;
  bool ReplaceFileAtRestart(const String& from, const String& to) override;
  // Where a delete at the next restart is recorded (the machine's registry, as Windows does).
  // A rename Windows is to do at its next start; to is empty for a delete.
  std::function<void(const String& from, const String& to)> on_rename_at_restart;

 private:
  struct OpenHandle {
    FileAccess access;
    FileShare share;
  };
  struct Located {
    String key;   // upper-cased full Windows path: identity of the file
    String host;  // host path
    String name;  // the last component, as the host spells it when it exists
    bool exists = false;
    bool is_directory = false;
    bool is_root = false;  // the root of its drive
    bool parent_is_directory = false;  // the folder that holds it exists
    // What is known of that folder; nullptr below a junction, where nothing is kept.
    HostFolder* parent = nullptr;
  };
  struct Drive {
    String host;
    HostFolder root;
  };

  // The host folder of a drive; nullopt when there is no such drive.
  std::optional<std::filesystem::path> DriveFolder(char drive) const;
  Drive* DriveOf(char drive);

  std::optional<Located> Locate(const String& path);
  std::vector<FindData> FindByName(const String& path, const String& name);
  // Below a junction: each component looked up on the host, as nothing there is kept.
  void LocateBelowJunction(Located& at, const std::vector<String>& parts, size_t first);
  // The 8.3 alias of a long name among the names of its folder: numbered among the long names
  // that share its basis, in name order.
  static String ShortAlias(const std::vector<String>& names, const String& name);
  // The long name among names whose 8.3 alias is alias; nullptr when none has it.
  static const String* AliasOwner(const std::vector<String>& names, const String& alias);
  // A host folder read afresh; the names it holds.
  static std::vector<String> ReadNames(const std::filesystem::path& dir);
  // A host call on at failed because the entry is gone: someone else removed it.
  void Vanished(const Located& at);
  bool Fail(OsError error);
  OsError Fault(FaultKind kind);
  uint32_t StoredAttributes(const String& key) const;
  void StoreAttributes(const String& key, uint32_t attributes);
  // What a file or directory shows: stored attributes, faNormal for a file without any.
  uint32_t FileAttributes(const String& key) const;
  uint32_t DirectoryAttributes(const String& key) const;
  // Drops the stored attributes of key and of everything below it; gives them by the rest of
  // their key after key ("" for key itself, "\\NAME..." below it).
  std::map<String, uint32_t> TakeAttributes(const String& key);
  bool SharingAllows(const String& key, FileAccess access, FileShare share) const;
  std::unique_ptr<File> Open(const Located& at, const char* mode, FileAccess access, FileShare share,
                             const String& path);
  void LoadState();
  // Appends one change to the machine's state file.
  void SaveChange(const String& line);
  // Rewrites the state file with one line per entry.
  void TidyState();

  std::filesystem::path machine_dir_;
  DriveFolders drives_;
  MachineSettings& settings_;
  FaultPlan& faults_;
  String current_dir_ = "C:\\";
  OsError last_error_ = OsError::None;
  std::map<char, Drive> drive_roots_;
  FileStates states_;  // by key; files without stored attributes carry faArchive
  std::FILE* state_log_ = nullptr;
  std::multimap<String, OpenHandle> open_;
};

}  // namespace trevosa::sim
