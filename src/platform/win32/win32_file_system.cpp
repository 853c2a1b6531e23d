/*
 * Implements the file services on the ANSI Win32 calls and translates system error codes into
 * OsError values. Opening and creating files throws on failure, while operations that return a
 * flag or an optional leave the reason in last_error_. An open file is a Win32File that owns its
 * handle and closes it on destruction. File times are exchanged with callers as local time, and
 * reading and setting them apply the same cached offset in opposite directions.
 */
#include "platform/win32/win32_file_system.h"

#include "platform/win32/windows_api.h"

namespace trevosa {

// Call this before any other API call, which could replace the thread's error code. Related codes
// are merged, so an invalid drive and an unreachable network path both give PathNotFound.
OsError LastOsError() {
  switch (::GetLastError()) {
    case ERROR_SUCCESS: return OsError::None;
    case ERROR_FILE_NOT_FOUND: return OsError::NotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH: return OsError::PathNotFound;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return OsError::AccessDenied;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return OsError::InUse;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return OsError::DiskFull;
    case ERROR_ALREADY_EXISTS: case ERROR_FILE_EXISTS: return OsError::AlreadyExists;
    default: return OsError::Other;
  }
}

namespace {

// Takes over a handle that must already be valid; the methods that create one check it first. The
// path serves only for error messages.
class Win32File : public File {
 public:
  Win32File(HANDLE handle, String path) : handle_(handle), path_(std::move(path)) {}
  ~Win32File() override { ::CloseHandle(handle_); }

  // At the end of the file this returns 0 and does not throw. The count must fit in 32 bits.
  size_t Read(void* buffer, size_t count) override {
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, static_cast<DWORD>(count), &got, nullptr))
      throw EReadError("Read error on " + path_, LastOsError());
    return got;
  }
  size_t Write(const void* buffer, size_t count) override {
    DWORD put = 0;
    if (!::WriteFile(handle_, buffer, static_cast<DWORD>(count), &put, nullptr)) {
      OsError e = LastOsError();
      // A full disk does not throw: the caller sees it as a count smaller than the one asked for
      // and has to compare the two.
      if (e != OsError::DiskFull) throw EWriteError("Write error on " + path_, e);
    }
    return put;
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    DWORD method = origin == SeekOrigin::Begin ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
    if (!::SetFilePointerEx(handle_, distance, &result, method))
      throw EReadError("Seek error on " + path_, LastOsError());
    return result.QuadPart;
  }
  int64_t Size() override {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_, &size)) throw EReadError("Read error on " + path_, LastOsError());
    return size.QuadPart;
  }
  void Flush() override { ::FlushFileBuffers(handle_); }

 private:
  HANDLE handle_;
  String path_;
};

// Says what other openers may do while the file is open. Exclusive admits nobody, DenyWrite admits
// readers, and no mode includes FILE_SHARE_DELETE, so others cannot delete or rename the file
// meanwhile.
DWORD ShareFlags(FileShare share) {
  switch (share) {
    case FileShare::Exclusive: return 0;
    case FileShare::DenyWrite: return FILE_SHARE_READ;
    case FileShare::DenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  return 0;
}

SYSTEMTIME ToSystemTime(const LocalDateTime& t) {
  // Zeroed because LocalDateTime has no milliseconds; the weekday also stays 0, which the
  // conversion to FILETIME ignores.
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDay = static_cast<WORD>(t.day);
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  return st;
}

int64_t TicksOf(const FILETIME& t) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

FILETIME FileTimeOf(int64_t ticks) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return t;
}

// Runs a call that fills a buffer and returns the text length. Zero means failure and a value at
// or above the buffer size means the text did not fit; both give an empty string. Callers wrap the
// API in a lambda because the argument order differs: GetCurrentDirectoryA takes the size first,
// GetWindowsDirectoryA the buffer.
template <typename Call>
String BufferCall(Call call) {
  char buffer[MAX_PATH + 1];
  DWORD n = call(buffer, static_cast<DWORD>(sizeof buffer));
  if (n == 0 || n >= sizeof buffer) return String();
  return String(buffer, n);
}

}  // namespace

// Gives local time minus UTC in 100 ns ticks, taken from the present moment and then kept: at two
// hours ahead it is 7200 * 10,000,000 = 72,000,000,000. Dates on the other side of a daylight
// saving change get this same offset. A failed conversion gives 0 and is not kept, so the next
// call tries again.
int64_t Win32FileSystem::LocalBias() {
  if (!local_bias_) {
    FILETIME utc, local;
    ::GetSystemTimeAsFileTime(&utc);
    if (!::FileTimeToLocalFileTime(&utc, &local)) return 0;
    local_bias_ = TicksOf(local) - TicksOf(utc);
  }
  return *local_bias_;
}

// Wrapped directly around the API call so that the error code read is still the one it set.
// Success resets last_error_ to None.
bool Win32FileSystem::Check(bool ok) {
  last_error_ = ok ? OsError::None : LastOsError();
  return ok;
}

std::unique_ptr<File> Win32FileSystem::OpenFile(const String& path, FileAccess access, FileShare share) {
  DWORD desired = access == FileAccess::Read ? GENERIC_READ
                  : access == FileAccess::Write ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  // OPEN_EXISTING creates nothing, so a missing file ends in EFOpenError.
  HANDLE h = ::CreateFileA(path.c_str(), desired, ShareFlags(share), nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    last_error_ = LastOsError();
    throw EFOpenError("Cannot open file " + path, last_error_);
  }
  return std::make_unique<Win32File>(h, path);
}

std::unique_ptr<File> Win32FileSystem::CreateFile(const String& path, FileShare share) {
  // CREATE_ALWAYS empties a file that is already there; CreateNewFile is the one that refuses to.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, ShareFlags(share), nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    last_error_ = LastOsError();
    throw EFCreateError("Cannot create file " + path, last_error_);
  }
  return std::make_unique<Win32File>(h, path);
}

std::unique_ptr<File> Win32FileSystem::CreateNewFile(const String& path) {
  // CREATE_NEW fails if the name is taken, so the check and the creation are one step and two
  // programs cannot both get the file. Share mode 0 then keeps others out until it is closed.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    last_error_ = LastOsError();
    throw EFCreateError("Cannot create file " + path, last_error_);
  }
  return std::make_unique<Win32File>(h, path);
}

bool Win32FileSystem::DeleteFileAtRestart(const String& path) {
  // The null target turns the move into a delete. Success means only that the request was
  // recorded; the file stays until Windows restarts.
  return Check(::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
}

bool Win32FileSystem::ReplaceFileAtRestart(const String& from, const String& to) {
  return Check(::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
}

bool Win32FileSystem::DeleteFile(const String& path) { return Check(::DeleteFileA(path.c_str())); }
bool Win32FileSystem::MoveFile(const String& from, const String& to) {
  return Check(::MoveFileA(from.c_str(), to.c_str()));
}
bool Win32FileSystem::CreateDirectory(const String& path) { return Check(::CreateDirectoryA(path.c_str(), nullptr)); }
bool Win32FileSystem::RemoveDirectory(const String& path) { return Check(::RemoveDirectoryA(path.c_str())); }

std::optional<uint32_t> Win32FileSystem::GetAttributes(const String& path) {
  DWORD attrs = ::GetFileAttributesA(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    last_error_ = LastOsError();
    return std::nullopt;
  }
  return static_cast<uint32_t>(attrs);
}

bool Win32FileSystem::SetAttributes(const String& path, uint32_t attributes) {
  return Check(::SetFileAttributesA(path.c_str(), attributes));
}

std::optional<LocalDateTime> Win32FileSystem::GetLastWriteTime(const String& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  SYSTEMTIME st;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    last_error_ = LastOsError();
    return std::nullopt;
  }
  // Uses LocalBias and not a conversion of its own, so that SetLastWriteTime can undo exactly this
  // shift.
  const FILETIME local = FileTimeOf(TicksOf(data.ftLastWriteTime) + LocalBias());
  if (!::FileTimeToSystemTime(&local, &st)) {
    last_error_ = LastOsError();
    return std::nullopt;
  }
  return LocalDateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

bool Win32FileSystem::SetLastWriteTime(const String& path, const LocalDateTime& time) {
  SYSTEMTIME st = ToSystemTime(time);
  FILETIME local;
  // An impossible date, such as 31 February, is refused here before the file is opened.
  if (!::SystemTimeToFileTime(&st, &local)) return Check(false);
  const FILETIME utc = FileTimeOf(TicksOf(local) - LocalBias());
  // FILE_WRITE_ATTRIBUTES is enough to set times without asking for write access to the data, and
  // FILE_FLAG_BACKUP_SEMANTICS allows a directory to be opened too.
  HANDLE h = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Check(false);
  bool ok = ::SetFileTime(h, nullptr, nullptr, &utc);
  ::CloseHandle(h);
  return Check(ok);
}

std::vector<FindData> Win32FileSystem::FindFiles(const String& pattern) {
  std::vector<FindData> found;
  WIN32_FIND_DATAA data;
  HANDLE h = ::FindFirstFileA(pattern.c_str(), &data);
  // No match and a failed search look alike to the caller: both give an empty list.
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    // Joins the two halves of the size: high 1 and low 0 make 4,294,967,296 bytes.
    int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    found.push_back({data.cFileName, data.dwFileAttributes, size});
  } while (::FindNextFileA(h, &data));
  ::FindClose(h);
  return found;
}

std::optional<DiskFreeSpace> Win32FileSystem::GetDiskFreeSpace(const String& root) {
  DWORD spc, bps, free_clusters, total;
  // An empty root becomes null, which asks about the disk of the current directory. The result is
  // in clusters: 8 sectors of 512 bytes and 1000 free clusters mean 4,096,000 bytes.
  if (!::GetDiskFreeSpaceA(root.empty() ? nullptr : root.c_str(), &spc, &bps, &free_clusters, &total)) {
    last_error_ = LastOsError();
    return std::nullopt;
  }
  return DiskFreeSpace{spc, bps, free_clusters, total};
}

String Win32FileSystem::GetCurrentDirectory() {
  return BufferCall([](char* b, DWORD n) { return ::GetCurrentDirectoryA(n, b); });
}

bool Win32FileSystem::SetCurrentDirectory(const String& path) { return Check(::SetCurrentDirectoryA(path.c_str())); }

String Win32FileSystem::GetFullPathName(const String& path) {
  String full = BufferCall([&](char* b, DWORD n) { return ::GetFullPathNameA(path.c_str(), n, b, nullptr); });
  // If the call fails or the result is too long for the buffer, the path comes back as it was
  // given.
  return full.empty() ? path : full;
}

String Win32FileSystem::GetWindowsDirectory() {
  return BufferCall([](char* b, DWORD n) { return ::GetWindowsDirectoryA(b, n); });
}

String Win32FileSystem::GetTempPath() {
  return BufferCall([](char* b, DWORD n) { return ::GetTempPathA(n, b); });
}

std::optional<String> Win32FileSystem::GetShortPathName(const String& path) {
  char buffer[256];
  DWORD n = ::GetShortPathNameA(path.c_str(), buffer, 255);
  // When the buffer is too small the call returns the size it needs instead of a length, which the
  // upper bound catches.
  if (n == 0 || n >= 255) {
    last_error_ = LastOsError();
    return std::nullopt;
  }
  return String(buffer, n);
}

}  // namespace trevosa
