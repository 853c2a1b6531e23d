// A small in-memory file system for the archive fuzzers: every path is accepted, every file
// lives in a map, and the bytes written in one run are capped so that a huge stated size
// ends as a full disk instead of exhausting memory.
#pragma once

#include <algorithm>
#include <map>
#include <set>

#include "compress/memory_file.h"
#include "platform/file_system.h"

namespace trevosa::fuzz {

// Paths are upper-cased before each lookup, so names differing only in the case of A to Z are one
// file. Files and folders are kept apart, and creating a file does not ask for its parent folder.
class FuzzFileSystem : public FileSystem {
 public:
  static constexpr int64_t kWriteBudget = 1 << 16;

  std::unique_ptr<File> OpenFile(const String& path, FileAccess, FileShare) override {
    auto it = files_.find(UpperCaseAZ(path));
    if (it == files_.end()) throw EFOpenError("Cannot open file " + path, OsError::NotFound);
    return std::make_unique<test::MemoryFile>(it->second);
  }
  std::unique_ptr<File> CreateFile(const String& path, FileShare) override {
    if (path.empty() || path.back() == '\\') throw EFCreateError("Cannot create file " + path, OsError::PathNotFound);
    // Adds an empty entry when there is none, so that the path is found from now on. The written
    // bytes never reach the map, so opening the file again finds it empty.
    files_[UpperCaseAZ(path)];
    auto file = std::make_unique<BudgetFile>(budget_);
    return file;
  }
  bool DeleteFile(const String& path) override { return files_.erase(UpperCaseAZ(path)) > 0; }
  bool MoveFile(const String&, const String&) override { return false; }
  // False when the folder is already there, since insert reports whether it added anything.
  bool CreateDirectory(const String& path) override { return dirs_.insert(UpperCaseAZ(path)).second; }
  bool RemoveDirectory(const String& path) override { return dirs_.erase(UpperCaseAZ(path)) > 0; }
  std::optional<uint32_t> GetAttributes(const String& path) override {
    // Folders are looked up first, so a path present in both sets counts as a folder.
    if (dirs_.count(UpperCaseAZ(path))) return uint32_t{faDirectory};
    if (files_.count(UpperCaseAZ(path))) return uint32_t{faArchive};
    return std::nullopt;
  }
  bool SetAttributes(const String& path, uint32_t) override { return files_.count(UpperCaseAZ(path)) > 0; }
  std::optional<LocalDateTime> GetLastWriteTime(const String&) override { return std::nullopt; }
  bool SetLastWriteTime(const String& path, const LocalDateTime&) override { return files_.count(UpperCaseAZ(path)) > 0; }
  std::vector<FindData> FindFiles(const String&) override { return {}; }
  std::optional<DiskFreeSpace> GetDiskFreeSpace(const String& root) override {
    if (!root.empty() && UpperAZ(root[0]) != 'C') return std::nullopt;
    return DiskFreeSpace{8, 512, 1000, 2000};
  }
  String GetCurrentDirectory() override { return "C:\\"; }
  bool SetCurrentDirectory(const String&) override { return false; }
  String GetFullPathName(const String& path) override { return path; }
  String GetWindowsDirectory() override { return "C:\\WINDOWS"; }
  String GetTempPath() override { return "C:\\TEMP\\"; }
  std::optional<String> GetShortPathName(const String& path) override { return path; }
  OsError LastError() const override { return OsError::Other; }

 private:
  // Output files keep no bytes; they only count them against the budget.
  class BudgetFile : public File {
   public:
    explicit BudgetFile(int64_t& budget) : budget_(budget) {}
    size_t Read(void*, size_t) override { return 0; }
    // Takes what the budget still allows and reports a short count, as a full disk would: with
    // 5,536 bytes left, a write of 10,000 returns 5,536 and the next one returns 0.
    size_t Write(const void*, size_t count) override {
      size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), budget_));
      budget_ -= static_cast<int64_t>(n);
      size_ += static_cast<int64_t>(n);
      return n;
    }
    // The position is pinned to the end whatever is asked, so a write after a seek back still adds
    // to the size.
    int64_t Seek(int64_t, SeekOrigin) override { return size_; }
    int64_t Size() override { return size_; }

   private:
    // Refers to the file system's own counter, so all its output files draw on one budget and a
    // new file does not refill it. The file system must outlive the files it creates.
    int64_t& budget_;
    int64_t size_ = 0;
  };

  std::map<String, String> files_;
  std::set<String> dirs_;
  int64_t budget_ = kWriteBudget;
};

}  // namespace trevosa::fuzz
