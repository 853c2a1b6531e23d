/*
 * Gives access to the files of the machine the program runs on. ReadHostFile takes a native path
 * and bypasses the FileSystem interface, while OpenHostFileSystem picks the implementation at
 * build time: the Win32 one on Windows, a POSIX one elsewhere. The POSIX one turns backslashes
 * into slashes before its system calls and translates errno into OsError, so callers can keep
 * using Windows-style paths and errors.
 */
#include "platform/host_files.h"

#include <fstream>
#include <sstream>

namespace trevosa {

std::optional<std::string> ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Only a failed open gives nullopt; an empty file gives an empty string.
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace trevosa

#ifdef _WIN32
#include "platform/win32/win32_file_system.h"

namespace trevosa {
std::unique_ptr<FileSystem> OpenHostFileSystem() { return std::make_unique<Win32FileSystem>(); }
}  // namespace trevosa

#else

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/portable/stdio_file.h"
#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace trevosa {

namespace {

// Imitates the Win32 behaviour callers rely on where POSIX differs, such as moves that refuse an
// existing destination. CreateNewFile is not overridden, so the base class refuses it here.
class PosixHostFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> OpenFile(const String& path, FileAccess access, FileShare) override {
    // The mode r+b neither creates nor truncates, so a missing file fails for write access too.
    // The share mode has no effect here.
    std::FILE* f = std::fopen(Host(path).c_str(), access == FileAccess::Read ? "rb" : "r+b");
    if (!f) throw EFOpenError("Cannot open file " + path, Errno());
    return std::make_unique<StdioFile>(f, path);
  }
  std::unique_ptr<File> CreateFile(const String& path, FileShare) override {
    std::FILE* f = std::fopen(Host(path).c_str(), "w+b");
    if (!f) {
      std::error_code ec;
      // A directory in the way is reported as denied access; Errno would turn EISDIR into Other.
      if (fs::is_directory(Host(path), ec)) throw EFCreateError("Cannot create file " + path, OsError::AccessDenied);
      throw EFCreateError("Cannot create file " + path, Errno());
    }
    return std::make_unique<StdioFile>(f, path);
  }
  bool DeleteFile(const String& path) override {
    std::error_code ec;
    // What unlink reports for a directory differs between systems, so the case is answered
    // beforehand.
    if (fs::is_directory(Host(path), ec)) return Fail(OsError::AccessDenied);
    return ::unlink(Host(path).c_str()) == 0 || Fail(Errno());
  }
  bool MoveFile(const String& from, const String& to) override {
    std::error_code ec;
    // POSIX rename would silently replace an existing file, whereas Win32 MoveFile fails with an
    // error.
    if (fs::exists(Host(to), ec)) return Fail(OsError::AlreadyExists);
    return std::rename(Host(from).c_str(), Host(to).c_str()) == 0 || Fail(Errno());
  }
  bool CreateDirectory(const String& path) override {
    return ::mkdir(Host(path).c_str(), 0777) == 0 || Fail(Errno());
  }
  bool RemoveDirectory(const String& path) override { return ::rmdir(Host(path).c_str()) == 0 || Fail(Errno()); }
  std::optional<uint32_t> GetAttributes(const String& path) override {
    struct stat st {};
    if (::stat(Host(path).c_str(), &st) != 0) {
      last_error_ = Errno();
      return std::nullopt;
    }
    // Just the directory, archive and read-only bits are derived here. A file its owner may write
    // gives 0x20, one without that permission 0x21.
    if (S_ISDIR(st.st_mode)) return uint32_t{faDirectory};
    return (st.st_mode & S_IWUSR) ? uint32_t{faArchive} : uint32_t{faArchive | faReadOnly};
  }
  bool SetAttributes(const String& path, uint32_t attributes) override {
    struct stat st {};
    if (::stat(Host(path).c_str(), &st) != 0) return Fail(Errno());
    const mode_t was = st.st_mode & 07777;
    // Read-only takes write permission from everyone, but clearing it gives it back to the owner
    // alone: 0664 becomes 0444, then 0644.
    const mode_t mode = (attributes & faReadOnly) ? (was & ~mode_t{0222}) : (was | S_IWUSR);
    // An unchanged mode skips chmod, so asking for the present state succeeds even on a file the
    // user does not own.
    return mode == was || ::chmod(Host(path).c_str(), mode) == 0 || Fail(Errno());
  }
  std::optional<LocalDateTime> GetLastWriteTime(const String& path) override {
    struct stat st {};
    if (::stat(Host(path).c_str(), &st) != 0) return std::nullopt;
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    // The tm structure counts years from 1900 and months from 0, so March 2024 arrives as 124 and
    // 2.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec};
  }
  bool SetLastWriteTime(const String& path, const LocalDateTime& t) override {
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // A negative value lets mktime work out whether daylight saving time applied on that date.
    local.tm_isdst = -1;
    std::time_t when = std::mktime(&local);
    std::error_code ec;
    fs::last_write_time(Host(path), fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(when)), ec);
    return !ec || Fail(OsError::AccessDenied);
  }
  std::vector<FindData> FindFiles(const String& pattern) override {
    std::vector<FindData> found;
    String dir = ExtractFilePath(pattern), mask = ExtractFileName(pattern);
    std::error_code ec;
    // A directory that cannot be opened gives an empty list, not an exception.
    for (const auto& entry : fs::directory_iterator(dir.empty() ? String(".") : Host(dir), ec)) {
      String name = entry.path().filename().string();
      if (!MatchesWildcard(name, mask)) continue;
      bool is_dir = entry.is_directory(ec);
      found.push_back({name, is_dir ? uint32_t{faDirectory} : uint32_t{faArchive},
                       is_dir ? 0 : static_cast<int64_t>(entry.file_size(ec))});
    }
    // The directory iterator promises no order; sorting by name makes results repeatable. The
    // comparison is by character value, so B comes before a.
    std::sort(found.begin(), found.end(), [](const FindData& a, const FindData& b) { return a.name < b.name; });
    return found;
  }
  std::optional<DiskFreeSpace> GetDiskFreeSpace(const String& root) override {
    struct statvfs vfs {};
    if (::statvfs(root.empty() ? "." : Host(root).c_str(), &vfs) != 0) return std::nullopt;
    DiskFreeSpace space;
    space.bytes_per_sector = 512;
    space.sectors_per_cluster = 8;
    // The cluster size is fixed at 8 sectors of 512 bytes, or 4096, so the system's own blocks are
    // converted: 1000 free blocks of 1024 bytes give 250 clusters.
    uint64_t free_clusters = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize / 4096;
    // The field has 32 bits, so a larger count is capped rather than wrapped to a small one.
    space.free_clusters = static_cast<uint32_t>(std::min<uint64_t>(free_clusters, 0xFFFFFFFFu));
    space.total_clusters = space.free_clusters;
    return space;
  }
  String GetCurrentDirectory() override { return fs::current_path().string(); }
  // The current directory belongs to the whole process, so this moves relative paths for other
  // FileSystem objects too.
  bool SetCurrentDirectory(const String& path) override { return ::chdir(Host(path).c_str()) == 0 || Fail(Errno()); }
  String GetFullPathName(const String& path) override { return fs::absolute(Host(path)).string(); }
  String GetWindowsDirectory() override { return fs::temp_directory_path().string(); }
  String GetTempPath() override { return fs::temp_directory_path().string() + "/"; }
  std::optional<String> GetShortPathName(const String& path) override {
    std::error_code ec;
    if (!fs::exists(Host(path), ec)) return std::nullopt;
    // No short names are made up here; an existing path is returned exactly as given.
    return path;
  }
  OsError LastError() const override { return last_error_; }

 private:
  // Only the separators change, so C:\A\b.txt becomes C:/A/b.txt, with drive prefix and letter
  // case kept.
  static String Host(const String& path) {
    String r = path;
    std::replace(r.begin(), r.end(), '\\', '/');
    return r;
  }
  static OsError Errno() {
    switch (errno) {
      // POSIX also gives ENOENT for a missing parent folder, so that case is NotFound too;
      // PathNotFound means a part of the path is not a directory.
      case ENOENT: return OsError::NotFound;
      case ENOTDIR: return OsError::PathNotFound;
      case EACCES: case EPERM: case EROFS: return OsError::AccessDenied;
      case ENOSPC: return OsError::DiskFull;
      case EEXIST: case ENOTEMPTY: return OsError::AlreadyExists;
      case EBUSY: return OsError::InUse;
      default: return OsError::Other;
    }
  }
  // Returning false lets callers write "succeeded || Fail(...)": success skips the call and leaves
  // the last error as it was.
  bool Fail(OsError e) {
    last_error_ = e;
    return false;
  }
  OsError last_error_ = OsError::None;
};

}  // namespace

std::unique_ptr<FileSystem> OpenHostFileSystem() { return std::make_unique<PosixHostFileSystem>(); }

}  // namespace trevosa

#endif
