// A setup program that carries its setup files appended to itself (segment/appended_parts.h)
// expands them as it expands a folder distribution: this file system shows each part as a file
// of that name in SourceDir (disk.001, install.cfg, finstall.cfg, license.txt), and setup.exe
// there as the program's image alone, which is what the install copies as the uninstaller.
// Every other path, and every change, goes to the machine's files.
#pragma once

#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "segment/appended_parts.h"

namespace trevosa::app {

inline constexpr const char* kProgramFileName = "setup.exe";

class AppendedSetupFiles : public FileSystem {
 public:
  AppendedSetupFiles(FileSystem& files, String program_file, String source_dir, PeLayout layout);

  // Reads the table of parts. Throws EAppendedPartsError, or the file system's error, when the
  // program cannot be read or its setup data is damaged or cut short; until it succeeds, no
  // part is shown.
  void Load();
  const String& ProgramFile() const { return program_file_; }

  std::unique_ptr<File> OpenFile(const String& path, FileAccess access, FileShare share) override;
  std::unique_ptr<File> CreateFile(const String& path, FileShare share) override;
  std::unique_ptr<File> CreateNewFile(const String& path) override;
  bool DeleteFile(const String& path) override;
  bool MoveFile(const String& from, const String& to) override;
  bool DeleteFileAtRestart(const String& path) override;
  bool ReplaceFileAtRestart(const String& from, const String& to) override;
  bool CreateDirectory(const String& path) override { return PassOn().CreateDirectory(path); }
  bool RemoveDirectory(const String& path) override { return PassOn().RemoveDirectory(path); }
  std::optional<uint32_t> GetAttributes(const String& path) override;
  bool SetAttributes(const String& path, uint32_t attributes) override;
  std::optional<LocalDateTime> GetLastWriteTime(const String& path) override;
  bool SetLastWriteTime(const String& path, const LocalDateTime& time) override;
  std::vector<FindData> FindFiles(const String& pattern) override { return PassOn().FindFiles(pattern); }
  std::optional<DiskFreeSpace> GetDiskFreeSpace(const String& root) override { return PassOn().GetDiskFreeSpace(root); }
  String GetCurrentDirectory() override { return PassOn().GetCurrentDirectory(); }
  bool SetCurrentDirectory(const String& path) override { return PassOn().SetCurrentDirectory(path); }
  String GetFullPathName(const String& path) override { return PassOn().GetFullPathName(path); }
  String GetWindowsDirectory() override { return PassOn().GetWindowsDirectory(); }
  String GetTempPath() override { return PassOn().GetTempPath(); }
  std::optional<String> GetShortPathName(const String& path) override { return PassOn().GetShortPathName(path); }
  OsError LastError() const override { return refused_ ? OsError::AccessDenied : files_.LastError(); }

 private:
  const AppendedPart* PartAt(const String& path) const;
  // A change to a part is refused as Windows refuses it for a read-only file.
  bool Refuse();
  // The machine's files, for a call whose failure LastError() then reports.
  FileSystem& PassOn() {
    refused_ = false;
    return files_;
  }

  FileSystem& files_;
  String program_file_;
  String source_dir_;  // with trailing backslash
  PeLayout layout_;
  std::vector<AppendedPart> parts_;  // the program's image first
  bool refused_ = false;
};

// The program's appended setup files, shown in source_dir; null when program_file carries none
// (or cannot be read: the program then looks for files beside it as before).
std::unique_ptr<AppendedSetupFiles> OpenAppendedSetupFiles(FileSystem& files, const String& program_file,
                                                           const String& source_dir);

}  // namespace trevosa::app
