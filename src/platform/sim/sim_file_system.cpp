#include "platform/sim/sim_file_system.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/portable/stdio_file.h"
#include "platform/sim/machine_settings.h"

namespace fs = std::filesystem;

namespace trevosa::sim {

namespace {

bool HasWrite(FileAccess access) { return access != FileAccess::Read; }
bool ShareAllowsRead(FileShare share) { return share != FileShare::Exclusive; }
bool ShareAllowsWrite(FileShare share) { return share == FileShare::DenyNone; }

}  // namespace

SimFileSystem::SimFileSystem(fs::path machine_dir, MachineSettings& settings, FaultPlan& faults, DriveFolders drives)
    : machine_dir_(std::move(machine_dir)), settings_(settings), faults_(faults) {
  for (auto& [drive, folder] : drives) drives_[UpperAZ(drive)] = std::move(folder);
  if (!drives_.empty()) current_dir_ = String(1, drives_.begin()->first) + ":\\";
  LoadState();
}

std::optional<fs::path> SimFileSystem::DriveFolder(char drive) const {
  if (drives_.empty()) return machine_dir_ / String(1, LowerAZ(drive));
  auto it = drives_.find(UpperAZ(drive));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

bool SimFileSystem::Fail(OsError error) {
  last_error_ = error;
  return false;
}

OsError SimFileSystem::Fault(FaultKind kind) {
  OsError e = faults_.Next(kind);
  if (e != OsError::None) last_error_ = e;
  return e;
}

std::optional<SimFileSystem::Located> SimFileSystem::Locate(const String& path) {
  auto resolved = ResolveWindowsPath(path, current_dir_);
  if (!resolved) return std::nullopt;
  const auto root = DriveFolder(resolved->drive);
  if (!root) return std::nullopt;
  Located at;
  at.key = UpperCaseAZ(FormatWindowsPath(*resolved));
  at.host = *root;
  at.is_root = resolved->components.empty();
  std::error_code ec;
  bool present = fs::is_directory(at.host, ec);
  for (const String& part : resolved->components) {
    if (present) {
      // Most names come as they were created: one look-up instead of a scan of the directory.
      if (fs::exists(fs::symlink_status(at.host / part, ec))) {
        at.host /= part;
        continue;
      }
      present = false;
      String alias_match;
      for (const auto& entry : fs::directory_iterator(at.host, ec)) {
        String name = entry.path().filename().string();
        if (SameTextAZ(name, part)) {
          alias_match = name;
          break;
        }
        if (alias_match.empty() && part.find('~') != String::npos && !IsShortName(name) &&
            SameTextAZ(ShortAlias(at.host, name), part))
          alias_match = name;
      }
      if (!alias_match.empty()) {
        at.host /= alias_match;
        present = true;
        continue;
      }
    }
    at.host /= part;
  }
  at.exists = present;
  at.is_directory = present && fs::is_directory(at.host, ec);
  return at;
}

std::optional<fs::path> SimFileSystem::HostPath(const String& path) {
  auto at = Locate(path);
  if (!at) return std::nullopt;
  return at->host;
}

uint32_t SimFileSystem::StoredAttributes(const String& key) const {
  auto it = attributes_.find(key);
  return it == attributes_.end() ? faArchive : it->second;
}

void SimFileSystem::StoreAttributes(const String& key, uint32_t attributes) {
  // Archive alone is what a file without an entry has: keeping no entry for it keeps the state
  // file small, so that writing thousands of files does not rewrite it thousands of times.
  if (attributes == faArchive) {
    if (attributes_.erase(key)) SaveState();
    return;
  }
  attributes_[key] = attributes;
  SaveState();
}

void SimFileSystem::ForgetAttributes(const String& key) {
  bool changed = false;
  for (auto it = attributes_.begin(); it != attributes_.end();) {
    if (it->first == key || StartsWith(it->first, key + "\\")) {
      it = attributes_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed) SaveState();
}

bool SimFileSystem::SharingAllows(const String& key, FileAccess access, FileShare share) const {
  auto [first, last] = open_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    const OpenHandle& h = it->second;
    if (!ShareAllowsRead(h.share)) return false;  // every open asks for read access
    if (HasWrite(access) && !ShareAllowsWrite(h.share)) return false;
    if (HasWrite(h.access) && !ShareAllowsWrite(share)) return false;
    if (!ShareAllowsRead(share)) return false;
  }
  return true;
}

std::unique_ptr<File> SimFileSystem::Open(const Located& at, const char* mode, FileAccess access,
                                          FileShare share, const String& path) {
  std::FILE* stream = std::fopen(at.host.string().c_str(), mode);
  if (!stream) return nullptr;
  auto handle = open_.emplace(at.key, OpenHandle{access, share});
  auto read_gate = [this, path] {
    OsError e = Fault(FaultKind::Read);
    if (e != OsError::None) throw EReadError("Read error on " + path, e);
  };
  auto write_gate = [this, path](size_t count) -> size_t {
    OsError e = Fault(FaultKind::Write);
    if (e == OsError::DiskFull) return 0;
    if (e != OsError::None) throw EWriteError("Write error on " + path, e);
    return count;
  };
  auto on_close = [this, handle] { open_.erase(handle); };
  return std::make_unique<StdioFile>(stream, path, read_gate, write_gate, on_close);
}

std::unique_ptr<File> SimFileSystem::OpenFile(const String& path, FileAccess access, FileShare share) {
  auto refuse = [&](OsError e) -> std::unique_ptr<File> {
    last_error_ = e;
    throw EFOpenError("Cannot open file " + path, e);
  };
  if (OsError e = Fault(FaultKind::Open); e != OsError::None) return refuse(e);
  auto at = Locate(path);
  if (!at) return refuse(OsError::PathNotFound);
  if (!at->exists) return refuse(OsError::NotFound);
  if (at->is_directory) return refuse(OsError::AccessDenied);
  if (HasWrite(access) && (StoredAttributes(at->key) & faReadOnly)) return refuse(OsError::AccessDenied);
  if (in_use_.count(at->key) && !(access == FileAccess::Read && share == FileShare::DenyNone))
    return refuse(OsError::InUse);
  if (!SharingAllows(at->key, access, share)) return refuse(OsError::InUse);
  auto file = Open(*at, HasWrite(access) ? "r+b" : "rb", access, share, path);
  if (!file) return refuse(OsError::AccessDenied);
  return file;
}

std::unique_ptr<File> SimFileSystem::CreateFile(const String& path, FileShare share) {
  auto refuse = [&](OsError e) -> std::unique_ptr<File> {
    last_error_ = e;
    throw EFCreateError("Cannot create file " + path, e);
  };
  if (OsError e = Fault(FaultKind::Create); e != OsError::None) return refuse(e);
  auto at = Locate(path);
  if (!at) return refuse(OsError::PathNotFound);
  std::error_code ec;
  if (at->is_root || !fs::is_directory(at->host.parent_path(), ec)) return refuse(OsError::PathNotFound);
  if (at->exists) {
    if (at->is_directory) return refuse(OsError::AccessDenied);
    // Replacing a read-only, hidden or system file is refused, as CREATE_ALWAYS does.
    if (StoredAttributes(at->key) & (faReadOnly | faHidden | faSysFile)) return refuse(OsError::AccessDenied);
    if (in_use_.count(at->key)) return refuse(OsError::InUse);
  }
  if (!SharingAllows(at->key, FileAccess::ReadWrite, share)) return refuse(OsError::InUse);
  auto file = Open(*at, "w+b", FileAccess::ReadWrite, share, path);
  if (!file) return refuse(OsError::AccessDenied);
  if (attributes_.erase(at->key)) SaveState();
  return file;
}

std::unique_ptr<File> SimFileSystem::CreateNewFile(const String& path) {
  auto at = Locate(path);
  if (at && at->exists) {
    last_error_ = OsError::AlreadyExists;
    throw EFCreateError("Cannot create file " + path, OsError::AlreadyExists);
  }
  return CreateFile(path, FileShare::Exclusive);
}

bool SimFileSystem::DeleteFile(const String& path) {
  if (OsError e = Fault(FaultKind::Delete); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at || !at->exists) return Fail(OsError::NotFound);
  if (at->is_directory) return Fail(OsError::AccessDenied);
  if (StoredAttributes(at->key) & faReadOnly) return Fail(OsError::AccessDenied);
  if (in_use_.count(at->key) || open_.count(at->key)) return Fail(OsError::InUse);
  std::error_code ec;
  if (!fs::remove(at->host, ec)) return Fail(OsError::AccessDenied);
  ForgetAttributes(at->key);
  return true;
}

bool SimFileSystem::DeleteFileAtRestart(const String& path) {
  // MoveFileEx: a move fault refuses it, as Windows refuses a user without administrator rights.
  if (OsError e = Fault(FaultKind::Move); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at || !at->exists || at->is_directory) return Fail(OsError::NotFound);
  if (on_rename_at_restart) on_rename_at_restart(path, String());
  return true;
}

bool SimFileSystem::ReplaceFileAtRestart(const String& from, const String& to) {
  if (OsError e = Fault(FaultKind::Move); e != OsError::None) return false;
  auto src = Locate(from);
  auto dst = Locate(to);
  if (!src || !src->exists || src->is_directory) return Fail(OsError::NotFound);
  if (!dst) return Fail(OsError::PathNotFound);
  if (on_rename_at_restart) on_rename_at_restart(from, to);
  return true;
}

bool SimFileSystem::MoveFile(const String& from, const String& to) {
  if (OsError e = Fault(FaultKind::Move); e != OsError::None) return false;
  auto src = Locate(from);
  auto dst = Locate(to);
  if (!src || !src->exists) return Fail(OsError::NotFound);
  if (!dst) return Fail(OsError::PathNotFound);
  if (dst->exists && dst->key != src->key) return Fail(OsError::AlreadyExists);
  std::error_code ec;
  if (!fs::is_directory(dst->host.parent_path(), ec)) return Fail(OsError::PathNotFound);
  for (const auto& [key, handle] : open_)
    if (key == src->key || StartsWith(key, src->key + "\\")) return Fail(OsError::InUse);
  if (in_use_.count(src->key)) return Fail(OsError::InUse);
  fs::rename(src->host, dst->host, ec);
  if (ec) return Fail(OsError::AccessDenied);
  std::map<String, uint32_t> moved;
  for (auto it = attributes_.begin(); it != attributes_.end();) {
    if (it->first == src->key || StartsWith(it->first, src->key + "\\")) {
      moved[dst->key + it->first.substr(src->key.size())] = it->second;
      it = attributes_.erase(it);
    } else {
      ++it;
    }
  }
  attributes_.insert(moved.begin(), moved.end());
  SaveState();
  return true;
}

bool SimFileSystem::CreateDirectory(const String& path) {
  if (OsError e = Fault(FaultKind::CreateDirectory); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at) return Fail(OsError::PathNotFound);
  if (at->exists) return Fail(OsError::AlreadyExists);
  std::error_code ec;
  if (at->is_root || !fs::is_directory(at->host.parent_path(), ec)) return Fail(OsError::PathNotFound);
  if (!fs::create_directory(at->host, ec)) return Fail(OsError::AccessDenied);
  return true;
}

bool SimFileSystem::RemoveDirectory(const String& path) {
  if (OsError e = Fault(FaultKind::RemoveDirectory); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at || !at->exists) return Fail(OsError::NotFound);
  if (!at->is_directory || at->is_root) return Fail(OsError::Other);
  if (StoredAttributes(at->key) & faReadOnly) return Fail(OsError::AccessDenied);
  String current = UpperCaseAZ(current_dir_);
  if (current == at->key || StartsWith(current, at->key + "\\")) return Fail(OsError::InUse);
  std::error_code ec;
  // A junction goes as a link, whatever its target holds.
  if (!fs::is_symlink(at->host, ec) && !fs::is_empty(at->host, ec)) return Fail(OsError::Other);
  if (!fs::remove(at->host, ec)) return Fail(OsError::AccessDenied);
  ForgetAttributes(at->key);
  return true;
}

std::optional<uint32_t> SimFileSystem::GetAttributes(const String& path) {
  auto at = Locate(path);
  if (!at || !at->exists) {
    last_error_ = OsError::NotFound;
    return std::nullopt;
  }
  if (at->is_directory) {
    auto it = attributes_.find(at->key);
    return faDirectory | (it == attributes_.end() ? 0u : it->second);
  }
  uint32_t attrs = StoredAttributes(at->key);
  return attrs == 0 ? uint32_t{faNormal} : attrs;
}

bool SimFileSystem::SetAttributes(const String& path, uint32_t attributes) {
  if (OsError e = Fault(FaultKind::SetAttributes); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at || !at->exists) return Fail(OsError::NotFound);
  StoreAttributes(at->key, attributes & (faReadOnly | faHidden | faSysFile | faArchive));
  return true;
}

std::optional<LocalDateTime> SimFileSystem::GetLastWriteTime(const String& path) {
  using namespace std::chrono;
  auto at = Locate(path);
  if (!at || !at->exists) return std::nullopt;
  std::error_code ec;
  auto ftime = fs::last_write_time(at->host, ec);
  if (ec) return std::nullopt;
  auto stime = time_point_cast<seconds>(file_clock::to_sys(ftime));
  auto days = floor<std::chrono::days>(stime);
  year_month_day ymd{days};
  hh_mm_ss hms{stime - days};
  return LocalDateTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                       static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
                       static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

bool SimFileSystem::SetLastWriteTime(const String& path, const LocalDateTime& t) {
  using namespace std::chrono;
  auto at = Locate(path);
  if (!at || !at->exists) return Fail(OsError::NotFound);
  // The machine keeps local time as it is; no zone is applied.
  sys_seconds stime = sys_days{year{t.year} / t.month / t.day} + hours{t.hour} + minutes{t.minute} +
                      seconds{t.second};
  std::error_code ec;
  fs::last_write_time(at->host, file_clock::from_sys(stime), ec);
  return ec ? Fail(OsError::AccessDenied) : true;
}

std::vector<FindData> SimFileSystem::FindFiles(const String& pattern) {
  std::vector<FindData> found;
  String mask = ExtractFileName(pattern);
  String dir = ExtractFilePath(pattern);
  if (mask.empty()) return found;
  auto at = Locate(dir.empty() ? current_dir_ : dir);
  if (!at || !at->is_directory) return found;
  const bool is_root = at->is_root;
  if (!is_root) {
    for (const char* dots : {".", ".."})
      if (MatchesWildcard(dots, mask)) found.push_back({dots, faDirectory, 0});
  }
  std::vector<FindData> entries;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(at->host, ec)) {
    String name = entry.path().filename().string();
    if (!MatchesWildcard(name, mask)) continue;
    String full = at->key + (is_root ? "" : "\\") + UpperCaseAZ(name);
    FindData data{name, 0, 0};
    if (entry.is_directory(ec)) {
      auto it = attributes_.find(full);
      data.attributes = faDirectory | (it == attributes_.end() ? 0u : it->second);
      // A host symbolic link plays a junction.
      if (entry.is_symlink(ec)) data.attributes |= faReparsePoint;
    } else {
      uint32_t attrs = StoredAttributes(full);
      data.attributes = attrs == 0 ? uint32_t{faNormal} : attrs;
      data.size = static_cast<int64_t>(entry.file_size(ec));
    }
    entries.push_back(data);
  }
  std::sort(entries.begin(), entries.end(),
            [](const FindData& a, const FindData& b) { return UpperCaseAZ(a.name) < UpperCaseAZ(b.name); });
  found.insert(found.end(), entries.begin(), entries.end());
  return found;
}

std::optional<DiskFreeSpace> SimFileSystem::GetDiskFreeSpace(const String& root) {
  char drive = root.empty() ? current_dir_[0] : UpperAZ(root[0]);
  std::error_code ec;
  const auto folder = DriveFolder(drive);
  if (!folder || !fs::is_directory(*folder, ec)) {
    last_error_ = OsError::PathNotFound;
    return std::nullopt;
  }
  uint64_t clusters = settings_.FreeSpace(drive) / 4096;
  DiskFreeSpace space;
  space.bytes_per_sector = 512;
  space.sectors_per_cluster = 8;
  space.free_clusters = static_cast<uint32_t>(std::min<uint64_t>(clusters, 0xFFFFFFFFu));
  space.total_clusters = std::max<uint32_t>(space.free_clusters, 1u << 20);
  return space;
}

bool SimFileSystem::SetCurrentDirectory(const String& path) {
  auto at = Locate(path);
  if (!at || !at->is_directory) return Fail(OsError::PathNotFound);
  current_dir_ = FormatWindowsPath(*ResolveWindowsPath(path, current_dir_));
  return true;
}

String SimFileSystem::GetFullPathName(const String& path) { return FullWindowsPath(path, current_dir_); }

String SimFileSystem::GetWindowsDirectory() { return settings_.WindowsDir(); }
String SimFileSystem::GetTempPath() { return settings_.TempDir(); }

std::optional<String> SimFileSystem::GetShortPathName(const String& path) {
  auto at = Locate(path);
  if (!at || !at->exists) {
    last_error_ = OsError::NotFound;
    return std::nullopt;
  }
  const fs::path drive_dir = *DriveFolder(at->key[0]);
  fs::path rel = fs::relative(at->host, drive_dir);
  String result = at->key.substr(0, 2);
  fs::path dir = drive_dir;
  std::error_code ec;
  for (const auto& part : rel) {
    String name = part.string();
    if (name == ".") break;
    result += "\\" + (IsShortName(name) ? name : ShortAlias(dir, name));
    dir /= name;
  }
  if (result.size() == 2 || (!path.empty() && path.back() == '\\')) result += '\\';
  return result;
}

String SimFileSystem::ShortAlias(const fs::path& dir, const String& name) {
  std::vector<String> rivals;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    String other = entry.path().filename().string();
    if (!IsShortName(other) && MakeShortName(other, 1) == MakeShortName(name, 1)) rivals.push_back(UpperCaseAZ(other));
  }
  std::sort(rivals.begin(), rivals.end());
  auto at = std::find(rivals.begin(), rivals.end(), UpperCaseAZ(name));
  return MakeShortName(name, static_cast<int>(at - rivals.begin()) + 1);
}

void SimFileSystem::SetInUse(const String& path, bool in_use) {
  auto at = Locate(path);
  if (!at) return;
  if (in_use) in_use_.insert(at->key);
  else in_use_.erase(at->key);
  SaveState();
}

void SimFileSystem::ClearInUse() {
  in_use_.clear();
  SaveState();
}

// attributes.txt: "A <hex> <KEY>" for stored attributes, "U <KEY>" for in-use files.
void SimFileSystem::LoadState() {
  std::ifstream in(machine_dir_ / "attributes.txt");
  String line;
  while (std::getline(in, line)) {
    if (StartsWith(line, "A ") && line.size() > 11) {
      attributes_[line.substr(11)] = static_cast<uint32_t>(std::stoul(line.substr(2, 8), nullptr, 16));
    } else if (StartsWith(line, "U ")) {
      in_use_.insert(line.substr(2));
    }
  }
}

void SimFileSystem::SaveState() const {
  std::ofstream out(machine_dir_ / "attributes.txt", std::ios::trunc);
  char hex[16];
  for (const auto& [key, attrs] : attributes_) {
    std::snprintf(hex, sizeof hex, "%08X", attrs);
    out << "A " << hex << ' ' << key << '\n';
  }
  for (const String& key : in_use_) out << "U " << key << '\n';
}

}  // namespace trevosa::sim
