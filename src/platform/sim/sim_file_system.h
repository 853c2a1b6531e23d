// The simulated machine's drives: Windows paths over host folders, with Windows rules kept by
// the machine itself (case-insensitive names, attributes, sharing, in-use files, failures).
// A machine's drive X is <machine>/x; other folders of the host can stand as drives too
// (DriveFolders): the trevosa tool reads and writes segment sets through them, so that the
// components keep working with Windows paths and nothing lands outside the folders given.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "platform/file_system.h"
#include "platform/sim/fault_plan.h"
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
  // missing ones keep the case given. nullopt for paths the machine cannot hold.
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
    String key;                     // upper-cased full Windows path: identity of the file
    std::filesystem::path host;
    bool exists = false;
    bool is_directory = false;
    bool is_root = false;  // the root of its drive
  };

  // The host folder of a drive; nullopt when there is no such drive.
  std::optional<std::filesystem::path> DriveFolder(char drive) const;

  std::optional<Located> Locate(const String& path);
  // The 8.3 alias of a long name in a host folder: numbered among the long names that share
  // its basis, in name order.
  static String ShortAlias(const std::filesystem::path& dir, const String& name);
  bool Fail(OsError error);
  OsError Fault(FaultKind kind);
  uint32_t StoredAttributes(const String& key) const;
  void StoreAttributes(const String& key, uint32_t attributes);
  void ForgetAttributes(const String& key);
  bool SharingAllows(const String& key, FileAccess access, FileShare share) const;
  std::unique_ptr<File> Open(const Located& at, const char* mode, FileAccess access, FileShare share,
                             const String& path);
  void LoadState();
  void SaveState() const;

  std::filesystem::path machine_dir_;
  DriveFolders drives_;
  MachineSettings& settings_;
  FaultPlan& faults_;
  String current_dir_ = "C:\\";
  OsError last_error_ = OsError::None;
  std::map<String, uint32_t> attributes_;  // by key; files absent here carry faArchive
  std::set<String> in_use_;
  std::multimap<String, OpenHandle> open_;
};

}  // namespace trevosa::sim
