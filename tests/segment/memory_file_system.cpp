/*
 * Keeps files as shared nodes in a map and directories as a set of names, both under the
 * upper-case full path that Key makes from a path and the current directory. An open handle shares
 * its node with the map and counts itself there by access and sharing mode; later opens, creations
 * and deletions read those counts to decide whether the file is in use. Opening and creating
 * report a failure by throwing, while the methods that return bool go through Fail, which leaves
 * the reason for LastError.
 */
#include "segment/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/windows_path.h"

namespace trevosa::test {

// One open handle. The constructor adds it to the node's counts and the destructor takes it off by
// the same writable_ and share_, so these two must not change in between. The shared node outlives
// its removal from the map, but Read and Write go through owner_, so the file system must still
// exist when they are called.
class MemoryFileSystem::MemoryFile : public File {
 public:
  MemoryFile(MemoryFileSystem& owner, String key, std::shared_ptr<Node> node, bool writable, FileShare share)
      : owner_(owner), key_(std::move(key)), node_(std::move(node)), writable_(writable), share_(share) {
    ++node_->openers;
    if (writable_) ++node_->writers;
    if (share_ == FileShare::Exclusive) ++node_->exclusive;
    if (share_ == FileShare::DenyWrite) ++node_->deny_write;
  }
  ~MemoryFile() override {
    --node_->openers;
    if (writable_) --node_->writers;
    if (share_ == FileShare::Exclusive) --node_->exclusive;
    if (share_ == FileShare::DenyWrite) --node_->deny_write;
  }
  size_t Read(void* buffer, size_t count) override {
    // The hook runs before the size is taken, so a file it shortens gives a short read. With the
    // position at 8 and the data cut to 20 bytes, a read of 100 returns 12.
    if (owner_.on_read) owner_.on_read(key_, node_->data);
    size_t size = node_->data.size();
    // A position at or past the end reads nothing; without this test the unsigned subtraction
    // would wrap.
    size_t n = static_cast<size_t>(position_) >= size ? 0 : std::min(count, size - static_cast<size_t>(position_));
    if (n) std::memcpy(buffer, node_->data.data() + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
  }
  size_t Write(const void* buffer, size_t count) override {
    if (!writable_) throw EWriteError("Unable to write", OsError::AccessDenied);
    size_t end = static_cast<size_t>(position_) + count;
    // Checked before anything is resized or moved, so a refused write leaves both data and
    // position as they were. The caller sees it only as a count of 0.
    if (end > owner_.max_file_size) return 0;
    // Growing fills with zeros, so a write after a seek past the end leaves a gap of zeros: 2
    // bytes written at 10 in a 4-byte file make it 12 bytes long, with 4 to 9 zero.
    if (node_->data.size() < end) node_->data.resize(end);
    std::memcpy(node_->data.data() + position_, buffer, count);
    position_ = static_cast<int64_t>(end);
    return count;
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_
                                                                                    : Size();
    // A seek before the start stops at 0, but one past the end is kept, and Read and Write both
    // allow for it.
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
  }
  int64_t Size() override { return static_cast<int64_t>(node_->data.size()); }

 private:
  MemoryFileSystem& owner_;
  String key_;
  std::shared_ptr<Node> node_;
  bool writable_;
  FileShare share_;
  int64_t position_ = 0;
};

MemoryFileSystem::MemoryFileSystem() {
  // The 26 drive roots exist from the start and RemoveDirectory refuses them, so a walk up through
  // Parent, as in PutFile, ends at a known directory.
  for (char d = 'A'; d <= 'Z'; ++d) dirs_.insert(String(1, d) + ":\\");
}

// Gives nullopt for an empty path or one that cannot be resolved. A relative path depends on
// current_dir_, so its key changes when the current directory does.
std::optional<String> MemoryFileSystem::Key(const String& path) const {
  if (path.empty()) return std::nullopt;
  auto resolved = ResolveWindowsPath(path, current_dir_);
  if (!resolved) return std::nullopt;
  return UpperCaseAZ(FormatWindowsPath(*resolved));
}

String MemoryFileSystem::Parent(const String& key) const {
  size_t cut = key.find_last_of('\\');
  // A root keeps its backslash, as it does in dirs_: "C:\A.TXT" gives "C:\", while "C:\A\B.TXT"
  // gives "C:\A". The parent of a root is the root itself.
  if (cut <= 2) return key.substr(0, 3);
  return key.substr(0, cut);
}

bool MemoryFileSystem::Fail(OsError error) {
  last_error_ = error;
  return false;
}

std::unique_ptr<File> MemoryFileSystem::OpenFile(const String& path, FileAccess access, FileShare share) {
  auto key = Key(path);
  // Called before the lookup, even for a file that does not exist, so a hook can still put, change
  // or hold the file and this open sees the result. A hook that opens a file itself is called
  // again for that open.
  if (key && on_open) on_open(*key);
  auto it = key ? files_.find(*key) : files_.end();
  if (it == files_.end()) throw EFOpenError("Cannot open file " + path, OsError::NotFound);
  Node& node = *it->second;
  bool writes = access != FileAccess::Read;
  // Sharing is checked both ways: what the open handles deny the new one, and what the new one
  // would deny them. With one DenyNone reader open, another reader may ask for DenyWrite, but
  // Exclusive is refused.
  bool refused = node.exclusive > 0 || (share == FileShare::Exclusive && node.openers > 0) ||
                 (share == FileShare::DenyWrite && node.writers > 0) || (writes && node.deny_write > 0);
  if (refused) throw EFOpenError("Cannot open file " + path, OsError::InUse);
  if (writes && (node.attributes & faReadOnly)) throw EFOpenError("Cannot open file " + path, OsError::AccessDenied);
  return std::make_unique<MemoryFile>(*this, *key, it->second, writes, share);
}

std::unique_ptr<File> MemoryFileSystem::CreateFile(const String& path, FileShare share) {
  auto key = Key(path);
  if (!key || key->size() <= 3 || dirs_.count(*key)) throw EFCreateError("Cannot create file " + path, OsError::AccessDenied);
  if (!dirs_.count(Parent(*key))) throw EFCreateError("Cannot create file " + path, OsError::PathNotFound);
  auto it = files_.find(*key);
  if (it != files_.end()) {
    Node& node = *it->second;
    // Any open handle blocks creating the file again, whatever its sharing mode, since the
    // contents are cleared in the very node that handle would be using. Attributes, time and the
    // first spelling of the name stay.
    if (node.openers > 0) throw EFCreateError("Cannot create file " + path, OsError::InUse);
    if (node.attributes & faReadOnly) throw EFCreateError("Cannot create file " + path, OsError::AccessDenied);
    node.data.clear();
  } else {
    it = files_.emplace(*key, std::make_shared<Node>()).first;
    // Keys are upper case, so the name as the caller wrote it is kept apart, for FindFiles to
    // report.
    spelled_[*key] = FormatWindowsPath(*ResolveWindowsPath(path, current_dir_));
  }
  ++create_count;
  return std::make_unique<MemoryFile>(*this, *key, it->second, true, share);
}

bool MemoryFileSystem::DeleteFile(const String& path) {
  auto key = Key(path);
  auto it = key ? files_.find(*key) : files_.end();
  if (it == files_.end()) return Fail(OsError::NotFound);
  if (it->second->openers > 0) return Fail(OsError::InUse);
  if (it->second->attributes & faReadOnly) return Fail(OsError::AccessDenied);
  files_.erase(it);
  spelled_.erase(*key);
  return true;
}

bool MemoryFileSystem::MoveFile(const String& from, const String& to) {
  auto a = Key(from), b = Key(to);
  if (!a || !b || !files_.count(*a)) return Fail(OsError::NotFound);
  // The target is compared by key, so an existing name in other letters counts as taken; nothing
  // is overwritten.
  if (files_.count(*b) || dirs_.count(*b)) return Fail(OsError::AlreadyExists);
  if (!dirs_.count(Parent(*b))) return Fail(OsError::PathNotFound);
  // The node itself changes its key, so handles already open keep working on the moved file. Open
  // handles do not prevent a move.
  files_[*b] = files_[*a];
  files_.erase(*a);
  spelled_.erase(*a);
  spelled_[*b] = to;
  return true;
}

bool MemoryFileSystem::CreateDirectory(const String& path) {
  auto key = Key(path);
  if (!key) return Fail(OsError::PathNotFound);
  if (dirs_.count(*key) || files_.count(*key)) return Fail(OsError::AlreadyExists);
  // Makes one level only: the parent must exist already, unlike in PutFile.
  if (!dirs_.count(Parent(*key))) return Fail(OsError::PathNotFound);
  dirs_.insert(*key);
  return true;
}

bool MemoryFileSystem::RemoveDirectory(const String& path) {
  auto key = Key(path);
  if (!key || !dirs_.count(*key) || key->size() <= 3) return Fail(OsError::NotFound);
  // The added backslash keeps siblings apart: "C:\AB" is not inside "C:\A", but "C:\A\B" is. A
  // directory that holds anything is refused.
  String prefix = *key + "\\";
  auto starts = [&](const String& k) { return k.compare(0, prefix.size(), prefix) == 0; };
  if (std::any_of(dirs_.begin(), dirs_.end(), starts) ||
      std::any_of(files_.begin(), files_.end(), [&](auto& f) { return starts(f.first); }))
    return Fail(OsError::Other);
  dirs_.erase(*key);
  return true;
}

std::optional<uint32_t> MemoryFileSystem::GetAttributes(const String& path) {
  auto key = Key(path);
  if (!key) return std::nullopt;
  if (dirs_.count(*key)) return uint32_t{faDirectory};
  auto it = files_.find(*key);
  if (it == files_.end()) return std::nullopt;
  return it->second->attributes;
}

bool MemoryFileSystem::SetAttributes(const String& path, uint32_t attributes) {
  auto key = Key(path);
  auto it = key ? files_.find(*key) : files_.end();
  if (it == files_.end()) return Fail(OsError::NotFound);
  it->second->attributes = attributes;
  return true;
}

std::optional<LocalDateTime> MemoryFileSystem::GetLastWriteTime(const String& path) {
  auto key = Key(path);
  auto it = key ? files_.find(*key) : files_.end();
  if (it == files_.end()) return std::nullopt;
  return it->second->time;
}

bool MemoryFileSystem::SetLastWriteTime(const String& path, const LocalDateTime& time) {
  auto key = Key(path);
  auto it = key ? files_.find(*key) : files_.end();
  if (it == files_.end()) return Fail(OsError::NotFound);
  it->second->time = time;
  return true;
}

std::vector<FindData> MemoryFileSystem::FindFiles(const String& pattern) {
  std::vector<FindData> found;
  auto key = Key(pattern);
  if (!key) return found;
  // The mask comes from the pattern as given, and Parent cuts the same last part off the key,
  // leaving the directory to search.
  String dir = Parent(*key), mask = ExtractFileName(pattern);
  String prefix = dir.size() == 3 ? dir : dir + "\\";
  // Takes direct children only: for "C:\SET\*.*" the key "C:\SET\DISK.001" passes and
  // "C:\SET\SUB\X" does not. The length test leaves out a root, which equals its own prefix.
  auto direct = [&](const String& k) {
    return k.size() > prefix.size() && k.compare(0, prefix.size(), prefix) == 0 &&
           k.find('\\', prefix.size()) == String::npos;
  };
  // Directories come before files and in upper case, since spelled_ holds names of files only.
  for (const auto& d : dirs_)
    if (direct(d) && MatchesWildcard(ExtractFileName(d), mask)) found.push_back({ExtractFileName(d), faDirectory, 0});
  for (const auto& [k, node] : files_)
    if (direct(k) && MatchesWildcard(ExtractFileName(k), mask))
      found.push_back({ExtractFileName(spelled_[k]), node->attributes, static_cast<int64_t>(node->data.size())});
  return found;
}

std::optional<DiskFreeSpace> MemoryFileSystem::GetDiskFreeSpace(const String&) {
  // The same figures for each path, not tied to max_file_size; a test that wants a full disk sets
  // that limit instead.
  return DiskFreeSpace{8, 512, 1u << 20, 1u << 21};
}

bool MemoryFileSystem::SetCurrentDirectory(const String& path) {
  auto key = Key(path);
  if (!key || !dirs_.count(*key)) return Fail(OsError::PathNotFound);
  // Keeps the caller's letters instead of the key, and resolves against the old current directory
  // before replacing it.
  current_dir_ = FormatWindowsPath(*ResolveWindowsPath(path, current_dir_));
  return true;
}

String MemoryFileSystem::GetFullPathName(const String& path) {
  auto resolved = ResolveWindowsPath(path, current_dir_);
  if (!resolved) return path;
  String full = FormatWindowsPath(*resolved);
  // Resolving drops a closing slash, so it is put back here if the caller gave one; a root already
  // ends in one.
  bool trailing = !path.empty() && (path.back() == '\\' || path.back() == '/');
  if (trailing && full.back() != '\\') full += '\\';
  return full;
}

std::optional<String> MemoryFileSystem::GetShortPathName(const String& path) {
  if (!GetAttributes(path)) return std::nullopt;
  return path;
}

void MemoryFileSystem::PutFile(const String& path, std::string_view bytes) {
  auto key = Key(path);
  if (!key) throw EFCreateError("Cannot create file " + path);
  // Missing parents are gathered from the deepest up and inserted from the top down: for
  // "C:\A\B\F.TXT" first "C:\A", then "C:\A\B".
  for (String dir = Parent(*key); !dirs_.count(dir); dir = Parent(dir)) {
    std::vector<String> missing;
    for (String d = dir; !dirs_.count(d); d = Parent(d)) missing.push_back(d);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) dirs_.insert(*it);
  }
  WriteWholeFile(path, bytes);
}

String MemoryFileSystem::Contents(const String& path) {
  return ReadWholeFile(path);
}

std::vector<String> MemoryFileSystem::FileNames() const {
  std::vector<String> names;
  for (const auto& [key, node] : files_) names.push_back(key);
  return names;
}

}  // namespace trevosa::test
