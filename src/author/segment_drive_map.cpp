/*
 * Translates drive-letter paths into host paths and passes the calls on to the wrapped file
 * system, which must outlive this object. HostPath is the gate for file access: it resolves a path
 * against the current directory, looks up the drive's root and appends the components. Until Map
 * has set a first drive there is no current directory, and HostPath refuses every path. Opening
 * and creating report a refused path by throwing, the bool calls through LastError.
 */
#include "author/segment_drive_map.h"

#include "platform/windows_path.h"

namespace trevosa::author {

void DriveMapFileSystem::Map(char drive, const String& host_folder) {
  drive = UpperAZ(drive);
  // Trailing separators go because HostPath puts its own before each component. A lone "/" is
  // kept, so the root never shrinks to nothing.
  String root = host_folder;
  while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
  // Mapping a letter again replaces its folder.
  roots_[drive] = root;
  if (current_dir_.empty()) current_dir_ = String(1, drive) + ":\\";
}

std::optional<String> DriveMapFileSystem::HostPath(const String& path) const {
  if (path.empty() || current_dir_.empty()) return std::nullopt;
  auto resolved = ResolveWindowsPath(path, current_dir_);
  if (!resolved) return std::nullopt;
  auto root = roots_.find(resolved->drive);
  if (root == roots_.end()) return std::nullopt;
  String host = root->second;
  // Only resolved components are appended, never the caller's raw text. With S mapped to "/sets",
  // "S:\a\b" gives "/sets\a\b".
  for (const String& part : resolved->components) host += "\\" + part;
  return host;
}

// Returns false so that a caller can record the error and leave in one statement.
bool DriveMapFileSystem::Fail(OsError error) {
  last_error_ = error;
  return false;
}

std::unique_ptr<File> DriveMapFileSystem::OpenFile(const String& path, FileAccess access, FileShare share) {
  auto host = HostPath(path);
  if (!host) throw EFOpenError("Cannot open file " + path, OsError::PathNotFound);
  return host_.OpenFile(*host, access, share);
}

std::unique_ptr<File> DriveMapFileSystem::CreateFile(const String& path, FileShare share) {
  auto host = HostPath(path);
  if (!host) throw EFCreateError("Cannot create file " + path, OsError::PathNotFound);
  return host_.CreateFile(*host, share);
}

// Forms the whole body of a forwarding method, whose parameter must be named path; the call passed
// in may use the translated *host. The host's error is copied only on failure, so a success leaves
// the earlier last_error_ in place.
#define TREVOSA_FORWARD_BOOL(call)              \
  auto host = HostPath(path);                   \
  if (!host) return Fail(OsError::PathNotFound); \
  bool ok = host_.call;                         \
  if (!ok) last_error_ = host_.LastError();     \
  return ok

bool DriveMapFileSystem::DeleteFile(const String& path) { TREVOSA_FORWARD_BOOL(DeleteFile(*host)); }
bool DriveMapFileSystem::CreateDirectory(const String& path) { TREVOSA_FORWARD_BOOL(CreateDirectory(*host)); }
bool DriveMapFileSystem::RemoveDirectory(const String& path) { TREVOSA_FORWARD_BOOL(RemoveDirectory(*host)); }
bool DriveMapFileSystem::SetAttributes(const String& path, uint32_t attributes) {
  TREVOSA_FORWARD_BOOL(SetAttributes(*host, attributes));
}
bool DriveMapFileSystem::SetLastWriteTime(const String& path, const LocalDateTime& time) {
  TREVOSA_FORWARD_BOOL(SetLastWriteTime(*host, time));
}

#undef TREVOSA_FORWARD_BOOL

bool DriveMapFileSystem::MoveFile(const String& from, const String& to) {
  auto a = HostPath(from), b = HostPath(to);
  // Both ends must lie on mapped drives; otherwise the host is not called at all.
  if (!a || !b) return Fail(OsError::PathNotFound);
  bool ok = host_.MoveFile(*a, *b);
  if (!ok) last_error_ = host_.LastError();
  return ok;
}

std::optional<uint32_t> DriveMapFileSystem::GetAttributes(const String& path) {
  auto host = HostPath(path);
  if (!host) return std::nullopt;
  return host_.GetAttributes(*host);
}

std::optional<LocalDateTime> DriveMapFileSystem::GetLastWriteTime(const String& path) {
  auto host = HostPath(path);
  if (!host) return std::nullopt;
  return host_.GetLastWriteTime(*host);
}

std::vector<FindData> DriveMapFileSystem::FindFiles(const String& pattern) {
  // Only the folder part is translated; the name part, wildcards included, goes to the host as
  // given. A bare pattern such as "*.001" searches the current directory.
  auto dir = HostPath(ExtractFilePath(pattern).empty() ? current_dir_ : ExtractFilePath(pattern));
  if (!dir) return {};
  return host_.FindFiles(*dir + "\\" + ExtractFileName(pattern));
}

std::optional<DiskFreeSpace> DriveMapFileSystem::GetDiskFreeSpace(const String& root) {
  auto host = HostPath(root.empty() ? current_dir_ : root);
  if (!host) return std::nullopt;
  return host_.GetDiskFreeSpace(*host);
}

bool DriveMapFileSystem::SetCurrentDirectory(const String& path) {
  auto resolved = ResolveWindowsPath(path, current_dir_);
  // The folder must exist on a mapped drive before it becomes current, so a failed call leaves the
  // old directory in force.
  if (!resolved || !roots_.count(resolved->drive) || !DirectoryExists(path)) return Fail(OsError::PathNotFound);
  current_dir_ = FormatWindowsPath(*resolved);
  return true;
}

String DriveMapFileSystem::GetFullPathName(const String& path) { return FullWindowsPath(path, current_dir_); }

// No short form is made up: an existing path gives its full name, a missing one nullopt.
std::optional<String> DriveMapFileSystem::GetShortPathName(const String& path) {
  if (!GetAttributes(path)) return std::nullopt;
  return GetFullPathName(path);
}

}  // namespace trevosa::author
