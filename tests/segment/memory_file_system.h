// A whole Windows file system in memory, for tests and the fuzzer: case-insensitive names,
// sharing modes, and hooks that let a test change a file as it is opened.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/file_system.h"

namespace trevosa::test {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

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
  String GetWindowsDirectory() override { return "C:\\WINDOWS"; }
  String GetTempPath() override { return "C:\\WINDOWS\\TEMP\\"; }
  std::optional<String> GetShortPathName(const String& path) override;
  OsError LastError() const override { return last_error_; }

  // Test helpers. Directories of a new file are created as needed.
  void PutFile(const String& path, std::string_view bytes);
  String Contents(const String& path);  // throws EFOpenError when absent
  // Every file, as full paths in upper case, sorted.
  std::vector<String> FileNames() const;
  // Called with the full path (upper case) before each OpenFile.
  std::function<void(const String& path)> on_open;
  // Called before each Read of a file with its path and contents; may change them or throw.
  std::function<void(const String& path, String& data)> on_read;
  // A write that would make a file larger than this moves nothing (the disk is full).
  size_t max_file_size = SIZE_MAX;
  // Files created so far (CreateFile calls), to see what a run wrote and removed.
  int create_count = 0;

 private:
  struct Node {
    String data;
    uint32_t attributes = faArchive;
    LocalDateTime time;
    int readers = 0, writers = 0, openers = 0;
    int exclusive = 0, deny_write = 0;
  };
  class MemoryFile;

  std::optional<String> Key(const String& path) const;  // upper-case full path, or nullopt
  String Parent(const String& key) const;
  bool Fail(OsError error);

  std::map<String, std::shared_ptr<Node>> files_;
  std::map<String, String> spelled_;  // key -> the name as created
  std::set<String> dirs_;
  String current_dir_ = "C:\\";
  OsError last_error_ = OsError::None;
};

}  // namespace trevosa::test
