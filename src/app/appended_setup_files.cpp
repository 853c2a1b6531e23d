/*
 * Serves named byte ranges of one program file as read-only files in a single folder and hands
 * other paths to the wrapped file system. A factory looks for the appended block and keeps its
 * layout; Load() must then succeed before any range is visible. From there each path-taking call
 * defined here asks PartAt() first: a match is read through a PartFile, answered from the program
 * file or refused, and a miss goes through PassOn(). Refuse() and PassOn() share one flag that
 * decides whose error LastError() reports.
 */
#include "app/appended_setup_files.h"

#include <algorithm>
#include <cstring>

namespace trevosa::app {

namespace {

// Part of the program file, read-only. Bytes of `blank` (relative to the part) read as zeros.
class PartFile : public File {
 public:
  PartFile(std::unique_ptr<File> program, const AppendedPart& part, uint64_t blank_at, uint64_t blank_size)
      : program_(std::move(program)), part_(part), blank_at_(blank_at), blank_size_(blank_size) {}

  size_t Read(void* buffer, size_t count) override {
    if (position_ >= part_.size) return 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, part_.size - position_));
    // Seek() below moves only position_, so the program's handle has to be placed before each
    // read. The clamp above stops a read at the part's end, before the next part's bytes.
    program_->Seek(static_cast<int64_t>(part_.offset + position_), SeekOrigin::Begin);
    const size_t got = program_->Read(buffer, count);
    // Zero where [position, position + got) meets the blank range.
    const uint64_t from = std::max(position_, blank_at_), to = std::min(position_ + got, blank_at_ + blank_size_);
    // With a blank range of 300 to 308, a 16-byte read at 296 clears buffer bytes 4 to 11. Using
    // got keeps the clearing within bytes really read, and a blank size of 0 leaves from >= to, so
    // nothing is cleared.
    if (from < to) std::memset(static_cast<char*>(buffer) + (from - position_), 0, to - from);
    position_ += got;
    return got;
  }
  size_t Write(const void*, size_t) override {
    throw EWriteError("Unable to write to " + part_.name, OsError::AccessDenied);
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    const int64_t base = origin == SeekOrigin::Begin ? 0
                         : origin == SeekOrigin::Current ? static_cast<int64_t>(position_)
                                                         : static_cast<int64_t>(part_.size);
    // A target before the start becomes 0. One past the end is kept, and Read() then returns 0.
    position_ = static_cast<uint64_t>(std::max<int64_t>(0, base + offset));
    return static_cast<int64_t>(position_);
  }
  int64_t Size() override { return static_cast<int64_t>(part_.size); }

 private:
  std::unique_ptr<File> program_;
  AppendedPart part_;
  uint64_t blank_at_, blank_size_;
  uint64_t position_ = 0;
};

// The running program is open for execution: read it sharing read access, whatever the caller
// asked for.
std::unique_ptr<File> OpenProgram(FileSystem& files, const String& program_file) {
  return files.OpenFile(program_file, FileAccess::Read, FileShare::DenyWrite);
}

}  // namespace

AppendedSetupFiles::AppendedSetupFiles(FileSystem& files, String program_file, String source_dir, PeLayout layout)
    : files_(files),
      program_file_(std::move(program_file)),
      source_dir_(IncludeTrailingBackslash(source_dir)),
      layout_(layout) {}

void AppendedSetupFiles::Load() {
  auto program = OpenProgram(files_, program_file_);
  // The image is the file's first image_end bytes. It must stay at the front, because OpenFile()
  // recognises it by that place.
  std::vector<AppendedPart> parts{{kProgramFileName, 0, layout_.image_end}};
  for (AppendedPart& part : ReadAppendedParts(*program, layout_))
    if (!SameTextAZ(part.name, kProgramFileName)) parts.push_back(std::move(part));
  // Assigned last, so a throw while reading the table leaves the earlier list as it was.
  parts_ = std::move(parts);
}

// Matches by text, without resolving the path: for C:\SET\, C:\SET\disk.001 can match, while
// C:\SET\sub\disk.001 and a bare disk.001 cannot. The pointer is good until Load() replaces
// parts_.
const AppendedPart* AppendedSetupFiles::PartAt(const String& path) const {
  const size_t slash = path.rfind('\\');
  if (slash == String::npos || !SameTextAZ(path.substr(0, slash + 1), source_dir_)) return nullptr;
  const String name = path.substr(slash + 1);
  for (const AppendedPart& part : parts_)
    if (SameTextAZ(part.name, name)) return &part;
  return nullptr;
}

// The flag holds until the next PassOn(), so a caller asking LastError() right after the false
// gets AccessDenied, not an older error of the wrapped system.
bool AppendedSetupFiles::Refuse() {
  refused_ = true;
  return false;
}

std::unique_ptr<File> AppendedSetupFiles::OpenFile(const String& path, FileAccess access, FileShare share) {
  const AppendedPart* part = PartAt(path);
  if (!part) return PassOn().OpenFile(path, access, share);
  if (access != FileAccess::Read) throw EFOpenError("Cannot open file " + path, OsError::AccessDenied);
  // The image's copy is no longer what a signature over the whole file covered: it goes
  // without the certificate table's entry.
  const bool signed_image = part == &parts_.front() && layout_.certificate_entry_at != 0;
  // Each open file has its own program handle and copy of the part, so positions are independent.
  // The image starts at offset 0, so the entry's file offset serves as the part-relative one; its
  // 8 bytes are the table's address and size.
  return std::make_unique<PartFile>(OpenProgram(files_, program_file_), *part,
                                    signed_image ? layout_.certificate_entry_at : 0, signed_image ? 8 : 0);
}

std::unique_ptr<File> AppendedSetupFiles::CreateFile(const String& path, FileShare share) {
  if (PartAt(path)) throw EFCreateError("Cannot create file " + path, OsError::AccessDenied);
  return PassOn().CreateFile(path, share);
}

std::unique_ptr<File> AppendedSetupFiles::CreateNewFile(const String& path) {
  if (PartAt(path)) throw EFCreateError("Cannot create file " + path, OsError::AlreadyExists);
  return PassOn().CreateNewFile(path);
}

bool AppendedSetupFiles::DeleteFile(const String& path) {
  return PartAt(path) ? Refuse() : PassOn().DeleteFile(path);
}

// Either end being a part is enough to refuse, so a move can neither take one away nor land on
// one.
bool AppendedSetupFiles::MoveFile(const String& from, const String& to) {
  return PartAt(from) || PartAt(to) ? Refuse() : PassOn().MoveFile(from, to);
}

bool AppendedSetupFiles::DeleteFileAtRestart(const String& path) {
  return PartAt(path) ? Refuse() : PassOn().DeleteFileAtRestart(path);
}

bool AppendedSetupFiles::ReplaceFileAtRestart(const String& from, const String& to) {
  return PartAt(from) || PartAt(to) ? Refuse() : PassOn().ReplaceFileAtRestart(from, to);
}

std::optional<uint32_t> AppendedSetupFiles::GetAttributes(const String& path) {
  if (PartAt(path)) return uint32_t{faArchive};
  return PassOn().GetAttributes(path);
}

bool AppendedSetupFiles::SetAttributes(const String& path, uint32_t attributes) {
  return PartAt(path) ? Refuse() : PassOn().SetAttributes(path, attributes);
}

// A part has no time of its own and shows the program file's.
std::optional<LocalDateTime> AppendedSetupFiles::GetLastWriteTime(const String& path) {
  return PassOn().GetLastWriteTime(PartAt(path) ? program_file_ : path);
}

bool AppendedSetupFiles::SetLastWriteTime(const String& path, const LocalDateTime& time) {
  return PartAt(path) ? Refuse() : PassOn().SetLastWriteTime(path, time);
}

// Null covers both no appended block and any failure while looking. A damaged table shows up only
// in Load(), which the caller still has to call. The result keeps a reference to files, which must
// outlive it.
std::unique_ptr<AppendedSetupFiles> OpenAppendedSetupFiles(FileSystem& files, const String& program_file,
                                                           const String& source_dir) {
  std::optional<PeLayout> layout;
  try {
    if (!files.FileExists(program_file)) return nullptr;
    layout = FindAppendedParts(*OpenProgram(files, program_file));
  } catch (const Exception&) {
    return nullptr;
  }
  if (!layout) return nullptr;
  return std::make_unique<AppendedSetupFiles>(files, program_file, source_dir, *layout);
}

}  // namespace trevosa::app
