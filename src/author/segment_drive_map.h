// A file system of lettered drives, each standing for one host folder ("S:\disk.001" is
// <set folder>/disk.001). The trevosa tool reads and writes segment sets through it, so the
// components keep working with Windows paths and nothing lands outside the mapped folders:
// a path on an unmapped drive, or one that climbs above a drive's root, is refused.
#pragma once

#include <map>

#include "platform/file_system.h"

namespace trevosa::author {

class DriveMapFileSystem : public FileSystem {
 public:
  // host: the file system the folders live in; current drive: the first mapped.
  explicit DriveMapFileSystem(FileSystem& host) : host_(host) {}
  // Maps drive (a letter) onto host_folder, a path the host file system understands.
  void Map(char drive, const String& host_folder);
  // The host path of a path on a mapped drive; nullopt when it is not on one.
  std::optional<String> HostPath(const String& path) const;

  std::unique_ptr<File> OpenFile(const String& path, FileAccess access, FileShare share) override;
  std::unique_ptr<File> CreateFile(const String& path, FileShare share) override;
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
  String GetWindowsDirectory() override { return current_dir_.substr(0, 2); }
  String GetTempPath() override { return current_dir_.substr(0, 3); }
  std::optional<String> GetShortPathName(const String& path) override;
  OsError LastError() const override { return last_error_; }

 private:
  bool Fail(OsError error);
  std::map<char, String> roots_;
  FileSystem& host_;
  String current_dir_;
  OsError last_error_ = OsError::None;
};

}  // namespace trevosa::author
