// Files and directories through the Win32 API.
#pragma once

#include <optional>

#include "platform/file_system.h"

namespace trevosa {

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<File> OpenFile(const String& path, FileAccess access, FileShare share) override;
  std::unique_ptr<File> CreateFile(const String& path, FileShare share) override;
  std::unique_ptr<File> CreateNewFile(const String& path) override;
  bool DeleteFile(const String& path) override;
  bool DeleteFileAtRestart(const String& path) override;
  bool ReplaceFileAtRestart(const String& from, const String& to) override;
  bool MoveFile(const String& from, const String& to) override;
  bool CreateDirectory(const String& path) override;
  bool RemoveDirectory(const String& path) override;
  std::optional<uint32_t> GetAttributes(const String& path) override;
  bool SetAttributes(const String& path, uint32_t attributes) override;
  std::optional<LocalDateTime> GetLastWriteTime(const String& path) override;
  bool SetLastWriteTime(const String& path, const LocalDateTime& time) override;
  std::vector<FindData> FindFiles(const String& pattern) override;
  std::optional<DiskFreeSpace> GetDiskFreeSpace(const String& root) override;
  String GetCurrentDirectory() override;
  bool SetCurrentDirectory(const String& path) override;
  String GetFullPathName(const String& path) override;
  String GetWindowsDirectory() override;
  String GetTempPath() override;
  std::optional<String> GetShortPathName(const String& path) override;
  OsError LastError() const override { return last_error_; }

 private:
  bool Check(bool ok);
  // Local time minus UTC in 100 ns units, as FileTimeToLocalFileTime applies it (the bias of
  // now); taken once, as each conversion through Windows reads the time zone again (under
  // Wine from the registry and tzres.dll), which cost more than the rest of a file's install.
  int64_t LocalBias();
  OsError last_error_ = OsError::None;
  std::optional<int64_t> local_bias_;
};

// The OsError of the calling thread's last Win32 error.
OsError LastOsError();

}  // namespace trevosa
