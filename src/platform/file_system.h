// Files and directories of one Windows machine. Paths are Windows paths ("C:\Dir\a.txt").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/exceptions.h"
#include "base/text.h"

namespace trevosa {

// File attribute bits, with their Win32 values.
enum : uint32_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faNormal = 0x80,
  faReparsePoint = 0x400,  // a junction or symbolic link: the entry stands for a folder elsewhere
};

enum class SeekOrigin { Begin, Current, End };
enum class FileAccess { Read, Write, ReadWrite };
// Which access other openers are still allowed while this handle is open.
enum class FileShare { Exclusive, DenyWrite, DenyNone };

// Local calendar time, seconds resolution.
struct LocalDateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// An open file. Read and Write return how many bytes moved; a Write that moves fewer bytes
// than asked means the disk is full. Device errors throw EReadError / EWriteError.
class File {
 public:
  virtual ~File() = default;
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual size_t Write(const void* buffer, size_t count) = 0;
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;  // gives the new position
  virtual int64_t Size() = 0;
  // Hands what was written to the disk itself, so that it survives a power loss.
  virtual void Flush() {}
  // Hands what was written to the operating system, so that it survives the program's end
  // (a kill); Win32 writes go there directly, a buffered stream must pass its buffer on.
  virtual void PassToSystem() {}
  int64_t Position() { return Seek(0, SeekOrigin::Current); }
};

struct FindData {
  String name;  // file name only
  uint32_t attributes = 0;
  int64_t size = 0;
};

struct DiskFreeSpace {
  uint32_t sectors_per_cluster = 0;
  uint32_t bytes_per_sector = 0;
  uint32_t free_clusters = 0;
  uint32_t total_clusters = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file. Throws EFOpenError ("Cannot open file <path>") with the reason.
  virtual std::unique_ptr<File> OpenFile(const String& path, FileAccess access, FileShare share) = 0;
  // Creates a file, or truncates an existing one, for writing (and reading).
  // Throws EFCreateError ("Cannot create file <path>") with the reason.
  virtual std::unique_ptr<File> CreateFile(const String& path, FileShare share) = 0;
  // Creates a file that does not exist yet (CREATE_NEW), exclusively: never opens or replaces
  // one that someone else has put there (EFCreateError with OsError::AlreadyExists). A file
  // system that cannot promise that refuses every such create.
  virtual std::unique_ptr<File> CreateNewFile(const String& path);

  // The operations below report failure by their result, like the Win32 calls they stand for;
  // LastError() then tells why.
  virtual bool DeleteFile(const String& path) = 0;
  virtual bool MoveFile(const String& from, const String& to) = 0;
  // Has Windows delete the file when it next starts (MoveFileEx with DELAY_UNTIL_REBOOT), for a
  // file in use now; false when that cannot be arranged (it needs administrator rights).
  virtual bool DeleteFileAtRestart(const String&) { return false; }
  // Has Windows move from over to when it next starts (MoveFileEx with DELAY_UNTIL_REBOOT and
  // REPLACE_EXISTING), for a destination in use now; false when that cannot be arranged.
  virtual bool ReplaceFileAtRestart(const String&, const String&) { return false; }
  virtual bool CreateDirectory(const String& path) = 0;
  virtual bool RemoveDirectory(const String& path) = 0;
  virtual std::optional<uint32_t> GetAttributes(const String& path) = 0;
  virtual bool SetAttributes(const String& path, uint32_t attributes) = 0;
  virtual std::optional<LocalDateTime> GetLastWriteTime(const String& path) = 0;
  virtual bool SetLastWriteTime(const String& path, const LocalDateTime& time) = 0;
  // Every entry matching pattern ("C:\Dir\*.txt"), "." and ".." included for a sub-directory,
  // in the order FindFirstFile/FindNextFile would give them.
  virtual std::vector<FindData> FindFiles(const String& pattern) = 0;
  // root: "C:\"; an empty root means the drive of the current directory.
  virtual std::optional<DiskFreeSpace> GetDiskFreeSpace(const String& root) = 0;

  virtual String GetCurrentDirectory() = 0;
  virtual bool SetCurrentDirectory(const String& path) = 0;
  virtual String GetFullPathName(const String& path) = 0;
  virtual String GetWindowsDirectory() = 0;  // no trailing backslash, e.g. "C:\WINDOWS"
  virtual String GetTempPath() = 0;          // with trailing backslash
  virtual std::optional<String> GetShortPathName(const String& path) = 0;

  virtual OsError LastError() const = 0;

  // Conveniences over the operations above.
  bool FileExists(const String& path);       // exists and is not a directory
  bool DirectoryExists(const String& path);
  // Throws EFOpenError / EReadError. DenyNone reads a file another program has open, as a
  // running program's own files are.
  String ReadWholeFile(const String& path, FileShare share = FileShare::DenyWrite);
  // Empty when there is no such file; one that is there and cannot be read throws as above.
  String ReadFileIfExists(const String& path);
  void WriteWholeFile(const String& path, std::string_view bytes);  // throws EFCreateError / EWriteError
};

}  // namespace trevosa
