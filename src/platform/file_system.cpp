/*
 * Builds whole-file reads and writes and existence checks from the virtual operations, so an
 * implementation supplies only those.
 */
#include "platform/file_system.h"

namespace trevosa {

// The default refuses without touching the disk; a file system must override it to offer exclusive
// creation.
std::unique_ptr<File> FileSystem::CreateNewFile(const String& path) {
  throw EFCreateError("Cannot create file " + path, OsError::Other);
}

bool FileSystem::FileExists(const String& path) {
  auto attrs = GetAttributes(path);
  return attrs && !(*attrs & faDirectory);
}

bool FileSystem::DirectoryExists(const String& path) {
  auto attrs = GetAttributes(path);
  return attrs && (*attrs & faDirectory);
}

String FileSystem::ReadWholeFile(const String& path, FileShare share) {
  auto file = OpenFile(path, FileAccess::Read, share);
  String bytes;
  char buffer[65536];
  for (;;) {
    size_t n = file->Read(buffer, sizeof buffer);
    // Only a read of zero bytes ends the loop; a short read is appended and followed by another.
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

String FileSystem::ReadFileIfExists(const String& path) { return FileExists(path) ? ReadWholeFile(path) : String(); }

void FileSystem::WriteWholeFile(const String& path, std::string_view bytes) {
  auto file = CreateFile(path, FileShare::Exclusive);
  // A short count is reported as a full disk, after the old content has already been truncated.
  if (file->Write(bytes.data(), bytes.size()) != bytes.size())
    throw EWriteError("Unable to write to " + path, OsError::DiskFull);
}

}  // namespace trevosa
