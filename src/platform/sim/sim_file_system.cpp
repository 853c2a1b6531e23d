/*
 * Carries out file operations given as Windows paths on host folders, and keeps attributes,
 * sharing and in-use marks itself. Most operations draw a planned fault first, then have Locate
 * turn the path into a host path and an upper-case key, check the rules and only then touch the
 * host. After a change they update two shared records: the cached folder listings that Locate
 * walks, and the states held by key, whose changes are also appended to attributes.txt. Open
 * handles sit in open_ under the same keys, so sharing checks, deletes and moves can see them. The
 * opened files call back into this object, so it must outlive them.
 */
#include "platform/sim/sim_file_system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>

#include "platform/host_files.h"
#include "platform/portable/stdio_file.h"
#include "platform/sim/machine_settings.h"

namespace fs = std::filesystem;

namespace trevosa::sim {

namespace {

bool HasWrite(FileAccess access) { return access != FileAccess::Read; }
bool ShareAllowsRead(FileShare share) { return share != FileShare::Exclusive; }
bool ShareAllowsWrite(FileShare share) { return share == FileShare::DenyNone; }

// The host's path character type may be wide, so the separator is narrowed once here to be joined
// with String paths.
constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

bool IsWildcard(const String& mask) { return mask.find_first_of("*?") != String::npos; }

// Whether the host's refusal says the entry is not there.
bool GoneError() { return errno == ENOENT || errno == ENOTDIR; }

}  // namespace

// Given drives are stored before the current directory is chosen, because the map's order decides
// it: folders for d and b make "B:\" current. With none given, the default "C:\" stays.
SimFileSystem::SimFileSystem(fs::path machine_dir, MachineSettings& settings, FaultPlan& faults, DriveFolders drives)
    : machine_dir_(std::move(machine_dir)), settings_(settings), faults_(faults) {
  for (auto& [drive, folder] : drives) drives_[UpperAZ(drive)] = std::move(folder);
  if (!drives_.empty()) current_dir_ = String(1, drives_.begin()->first) + ":\\";
  LoadState();
}

// The log is closed before the rewrite, since TidyState reads the same file back and truncates it.
// An object that logged no change leaves the file alone.
SimFileSystem::~SimFileSystem() {
  if (!state_log_) return;
  std::fclose(state_log_);
  TidyState();
}

// Without given drives any letter maps to a lower-case folder of the machine, whether or not it
// exists: 'C' gives machine_dir_/c. Callers have to check the folder themselves.
std::optional<fs::path> SimFileSystem::DriveFolder(char drive) const {
  if (drives_.empty()) return machine_dir_ / String(1, LowerAZ(drive));
  auto it = drives_.find(UpperAZ(drive));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

// Each drive is set up on first use and then kept, with the listings read so far. The pointer
// stays valid when other drives are added, because map nodes do not move; MoveFile relies on this
// when it locates paths on two drives.
SimFileSystem::Drive* SimFileSystem::DriveOf(char drive) {
  drive = UpperAZ(drive);
  if (auto it = drive_roots_.find(drive); it != drive_roots_.end()) return &it->second;
  const auto folder = DriveFolder(drive);
  if (!folder) return nullptr;
  Drive& made = drive_roots_[drive];
  made.host = folder->string();
  return &made;
}

// Returns false so that a bool method can record its error and leave in one statement.
bool SimFileSystem::Fail(OsError error) {
  last_error_ = error;
  return false;
}

// Takes the next planned outcome for this kind of operation. A fault is already in last_error_ on
// return, so callers can simply return false; without one the previous error stays.
OsError SimFileSystem::Fault(FaultKind kind) {
  OsError e = faults_.Next(kind);
  if (e != OsError::None) last_error_ = e;
  return e;
}

// Walks the path one component at a time through the cached listings. A missing entry is still a
// result, with exists false and the host path it would have; nullopt means the path cannot be
// resolved, has no drive or is too long. For a drive root the loop does not run, so parent stays
// null and parent_is_directory false.
std::optional<SimFileSystem::Located> SimFileSystem::Locate(const String& path) {
  auto resolved = ResolveWindowsPath(path, current_dir_);
  if (!resolved) return std::nullopt;
  Drive* drive = DriveOf(resolved->drive);
  if (!drive) return std::nullopt;
  const String full = FormatWindowsPath(*resolved);
  if (full.size() > kMaxPathLength) return std::nullopt;
  const std::vector<String>& parts = resolved->components;
  Located at;
  at.key = UpperCaseAZ(full);
  at.host = drive->host;
  at.is_root = parts.empty();
  // The listing of the folder at at.host, while the path so far is a folder that exists.
  HostFolder* folder = drive->root.Readable(at.host) ? &drive->root : nullptr;
  // The drive's folder may itself be missing. Then folder is null, and each component below counts
  // as missing and keeps the spelling it was given.
  bool present = folder != nullptr;
  bool is_directory = present;
  for (size_t i = 0; i < parts.size(); ++i) {
    const String& part = parts[i];
    at.parent = folder;
    at.parent_is_directory = folder != nullptr;
    // at.host still names the containing folder here; the component is appended only after the
    // lookup.
    HostEntry* entry = folder ? folder->Find(at.host, part) : nullptr;
    // A name such as PROGRA~1 may be the 8.3 alias of a long name. This is tried only after the
    // plain lookup fails, as it needs all names of the folder and works out their aliases.
    if (!entry && folder && part.find('~') != String::npos) {
      const std::vector<String> names = folder->Names(at.host);
      if (const String* owner = AliasOwner(names, part)) entry = folder->Find(at.host, *owner);
    }
    present = entry != nullptr;
    at.name = present ? entry->name : part;
    at.host += kSeparator + at.name;
    is_directory = present && entry->is_directory;
    // Links get no cached listing, so folder is null behind one and the walk cannot go on from the
    // cache.
    folder = is_directory && !entry->is_link ? &HostFolder::Inside(*entry) : nullptr;
    // Only a junction with more components after it is handed over. One that ends the path is
    // located as an entry of its parent, so removing the junction itself still updates the
    // parent's listing.
    if (is_directory && entry->is_link && i + 1 < parts.size()) {
      LocateBelowJunction(at, parts, i + 1);
      return at;
    }
  }
  at.exists = present;
  at.is_directory = is_directory;
  return at;
}

// What a junction leads to may change by the way of its target; it is looked up afresh.
void SimFileSystem::LocateBelowJunction(Located& at, const std::vector<String>& parts, size_t first) {
  // Expects at.host to be the junction's own path, which exists, so present starts true. After a
  // missing component it turns false, and the later ones are no longer looked up.
  std::error_code ec;
  bool present = true;
  for (size_t i = first; i < parts.size(); ++i) {
    const String& part = parts[i];
    at.parent = nullptr;
    at.parent_is_directory = present && fs::is_directory(at.host, ec);
    String found;
    if (at.parent_is_directory) {
      // The exact spelling is tried first, which spares reading the folder. The link's own status
      // is asked for, so a link whose target is gone still counts as an entry.
      if (fs::exists(fs::symlink_status(at.host + kSeparator + part, ec))) {
        found = part;
      } else {
        const std::vector<String> names = ReadNames(at.host);
        auto same = std::find_if(names.begin(), names.end(), [&](const String& n) { return SameTextAZ(n, part); });
        // An entry that differs only in case wins over an 8.3 alias, as in Locate.
        const String* owner = same != names.end() ? &*same : nullptr;
        if (!owner && part.find('~') != String::npos) owner = AliasOwner(names, part);
        if (owner) found = *owner;
      }
    }
    present = !found.empty();
    at.name = present ? found : part;
    at.host += kSeparator + at.name;
  }
  at.exists = present;
  at.is_directory = present && fs::is_directory(at.host, ec);
}

// The whole drive's cache is dropped, not just the parent's, because the caller may create folders
// at any depth. The path is also given for entries that do not exist.
std::optional<fs::path> SimFileSystem::HostPath(const String& path) {
  auto at = Locate(path);
  if (!at) return std::nullopt;
  // Whoever asks may change the host folders there (creating what is missing on the way):
  // what is known of the drive is read again when next needed.
  DriveOf(at->key[0])->root.Forget();
  return fs::path(at->host);
}

// Drops the parent's listing so that the next lookup reads the host again. Below a junction there
// is no listing to drop.
void SimFileSystem::Vanished(const Located& at) {
  if (at.parent) at.parent->Forget();
}

uint32_t SimFileSystem::StoredAttributes(const String& key) const {
  auto it = states_.attributes.find(key);
  return it == states_.attributes.end() ? faArchive : it->second;
}

// Zero is a stored value of its own, distinct from having no entry, which means faArchive. For a
// directory, storing faArchive alone likewise leaves no entry.
void SimFileSystem::StoreAttributes(const String& key, uint32_t attributes) {
  // Archive alone is what a file without an entry has: keeping no entry for it keeps the state
  // file small, so that writing thousands of files does not rewrite it thousands of times.
  if (attributes == faArchive) {
    if (states_.attributes.erase(key)) SaveChange(AttributesGoneLine(key));
    return;
  }
  // emplace leaves an existing entry untouched, so the old value can be compared, and setting the
  // same attributes again writes no line.
  auto [it, added] = states_.attributes.emplace(key, attributes);
  if (!added && it->second == attributes) return;
  it->second = attributes;
  SaveChange(AttributesLine(key, attributes));
}

uint32_t SimFileSystem::FileAttributes(const String& key) const {
  const uint32_t attributes = StoredAttributes(key);
  return attributes == 0 ? uint32_t{faNormal} : attributes;
}

// A directory without an entry shows faDirectory alone; the faArchive default of StoredAttributes
// holds for files and is not applied here.
uint32_t SimFileSystem::DirectoryAttributes(const String& key) const {
  auto it = states_.attributes.find(key);
  return faDirectory | (it == states_.attributes.end() ? 0u : it->second);
}

// Erases as it collects and logs each removal. For key "C:\A", an entry "C:\A\X.TXT" is returned
// under "\X.TXT", so that a move can put the new key in front.
std::map<String, uint32_t> SimFileSystem::TakeAttributes(const String& key) {
  std::map<String, uint32_t> taken;
  auto take = [&](std::map<String, uint32_t>::iterator it) {
    SaveChange(AttributesGoneLine(it->first));
    taken.emplace(it->first.substr(key.size()), it->second);
    return states_.attributes.erase(it);
  };
  // The key itself is looked up apart from those below it, as other keys can lie between: "C:\A B"
  // sorts before "C:\A\", because a space comes before a backslash.
  if (auto it = states_.attributes.find(key); it != states_.attributes.end()) take(it);
  // Keys below key\ lie together in key order.
  const String below = key + "\\";
  auto it = states_.attributes.lower_bound(below);
  while (it != states_.attributes.end() && StartsWith(it->first, below)) it = take(it);
  return taken;
}

// The check runs both ways against each handle open on the key: the holder's share must permit the
// new access, and the new share must permit what the holder already has. With a reader open under
// DenyNone, a newcomer asking for Exclusive passes the first three tests and is refused by the
// last.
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

// The callers have done the rule checks; this opens the host file and registers the handle. On
// failure it returns null with last_error_ set, which the callers turn into their own exception.
std::unique_ptr<File> SimFileSystem::Open(const Located& at, const char* mode, FileAccess access,
                                          FileShare share, const String& path) {
  std::FILE* stream = std::fopen(at.host.c_str(), mode);
  if (!stream) {
    last_error_ = GoneError() ? OsError::NotFound : OsError::AccessDenied;
    if (last_error_ == OsError::NotFound) Vanished(at);
    return nullptr;
  }
  // The iterator stays valid while other handles come and go, so closing removes exactly this
  // handle even when the same file is open several times.
  auto handle = open_.emplace(at.key, OpenHandle{access, share});
  auto read_gate = [this, path] {
    OsError e = Fault(FaultKind::Read);
    if (e != OsError::None) throw EReadError("Read error on " + path, e);
  };
  // Gives the number of bytes that may be written. A full disk answers 0 instead of throwing;
  // other faults throw.
  auto write_gate = [this, path](size_t count) -> size_t {
    OsError e = Fault(FaultKind::Write);
    if (e == OsError::DiskFull) return 0;
    if (e != OsError::None) throw EWriteError("Write error on " + path, e);
    return count;
  };
  auto on_close = [this, handle] { open_.erase(handle); };
  return std::make_unique<StdioFile>(stream, path, read_gate, write_gate, on_close);
}

// refuse always throws; its return type only lets it stand in a return statement. The fault is
// drawn before the path is looked at, so a call with a bad path uses one up too.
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
  // A file marked in use can still be read by an opener that shares everything; any other open is
  // refused.
  if (states_.in_use.count(at->key) && !(access == FileAccess::Read && share == FileShare::DenyNone))
    return refuse(OsError::InUse);
  if (!SharingAllows(at->key, access, share)) return refuse(OsError::InUse);
  // "r+b" opens for reading and writing without emptying the file or creating a missing one.
  auto file = Open(*at, HasWrite(access) ? "r+b" : "rb", access, share, path);
  if (!file) return refuse(last_error_);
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
  if (at->is_root || !at->parent_is_directory) return refuse(OsError::PathNotFound);
  if (at->exists) {
    if (at->is_directory) return refuse(OsError::AccessDenied);
    // Replacing a read-only, hidden or system file is refused, as CREATE_ALWAYS does.
    if (StoredAttributes(at->key) & (faReadOnly | faHidden | faSysFile)) return refuse(OsError::AccessDenied);
    if (states_.in_use.count(at->key)) return refuse(OsError::InUse);
  }
  // Must come before the open below, because "w+b" empties an existing file at once.
  if (!SharingAllows(at->key, FileAccess::ReadWrite, share)) return refuse(OsError::InUse);
  auto file = Open(*at, "w+b", FileAccess::ReadWrite, share, path);
  if (!file) return refuse(last_error_);
  // at was filled before the file was made, so exists tells whether the name is new to the
  // listing.
  if (!at->exists && at->parent) at->parent->Added(at->name, false);
  // A created or replaced file starts with the default attributes, so an entry left under its key
  // is dropped.
  if (states_.attributes.erase(at->key)) SaveChange(AttributesGoneLine(at->key));
  return file;
}

// An existing entry is refused before CreateFile runs and so uses up no Create fault. A path that
// cannot be located falls through and is refused there.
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
  if (states_.in_use.count(at->key) || open_.count(at->key)) return Fail(OsError::InUse);
  std::error_code ec;
  // remove gives false without an error code when the entry was already gone, which means the
  // cached listing is out of date.
  if (!fs::remove(at->host, ec)) {
    if (ec) return Fail(OsError::AccessDenied);
    Vanished(*at);
    return Fail(OsError::NotFound);
  }
  if (at->parent) at->parent->Removed(at->name);
  // The returned attributes are not needed; taking them keeps a later file of the same name from
  // inheriting them.
  TakeAttributes(at->key);
  return true;
}

bool SimFileSystem::DeleteFileAtRestart(const String& path) {
  // MoveFileEx: a move fault refuses it, as Windows refuses a user without administrator rights.
  if (OsError e = Fault(FaultKind::Move); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at || !at->exists || at->is_directory) return Fail(OsError::NotFound);
  // Nothing is deleted now. The request is only passed on, with an empty target standing for a
  // delete.
  if (on_rename_at_restart) on_rename_at_restart(path, String());
  return true;
}

// The target only has to be a path the machine can hold; it may exist already, since replacing it
// is the purpose.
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
  // An existing target is a collision only if it is another entry; the same key on both sides
  // passes.
  if (dst->exists && dst->key != src->key) return Fail(OsError::AlreadyExists);
  if (!dst->parent_is_directory) return Fail(OsError::PathNotFound);
  // A folder cannot be moved while a file anywhere below it is open. The added backslash keeps
  // "C:\AB" from counting as below "C:\A".
  for (const auto& [key, handle] : open_)
    if (key == src->key || StartsWith(key, src->key + "\\")) return Fail(OsError::InUse);
  if (states_.in_use.count(src->key)) return Fail(OsError::InUse);
  std::error_code ec;
  fs::rename(src->host, dst->host, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) Vanished(*src);
    return Fail(OsError::AccessDenied);
  }
  // Removed comes before Added: if both names are the same entry, the other order would leave it
  // out of the listing.
  if (src->parent) src->parent->Removed(src->name);
  if (dst->parent) dst->parent->Added(dst->name, src->is_directory, false);
  // Attributes follow the move: from "C:\A" to "C:\B", the rest "\X.TXT" is stored again as
  // "C:\B\X.TXT".
  for (const auto& [below, attributes] : TakeAttributes(src->key)) StoreAttributes(dst->key + below, attributes);
  return true;
}

bool SimFileSystem::CreateDirectory(const String& path) {
  if (OsError e = Fault(FaultKind::CreateDirectory); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at) return Fail(OsError::PathNotFound);
  if (at->exists) return Fail(OsError::AlreadyExists);
  // An is_root path gets this far only when the drive's own host folder is missing, and that is
  // not created here.
  if (at->is_root || !at->parent_is_directory) return Fail(OsError::PathNotFound);
  if (at->key.size() > kMaxFolderPathLength) return Fail(OsError::PathNotFound);
  std::error_code ec;
  if (!fs::create_directory(at->host, ec)) return Fail(OsError::AccessDenied);
  if (at->parent) at->parent->Added(at->name, true);
  return true;
}

bool SimFileSystem::RemoveDirectory(const String& path) {
  if (OsError e = Fault(FaultKind::RemoveDirectory); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at || !at->exists) return Fail(OsError::NotFound);
  if (!at->is_directory || at->is_root) return Fail(OsError::Other);
  if (StoredAttributes(at->key) & faReadOnly) return Fail(OsError::AccessDenied);
  // The current directory and the folders above it cannot be removed.
  String current = UpperCaseAZ(current_dir_);
  if (current == at->key || StartsWith(current, at->key + "\\")) return Fail(OsError::InUse);
  std::error_code ec;
  // A junction goes as a link, whatever its target holds.
  if (!fs::is_symlink(at->host, ec) && !fs::is_empty(at->host, ec)) return Fail(OsError::Other);
  if (!fs::remove(at->host, ec)) {
    if (ec) return Fail(OsError::AccessDenied);
    Vanished(*at);
    return Fail(OsError::NotFound);
  }
  if (at->parent) at->parent->Removed(at->name);
  TakeAttributes(at->key);
  return true;
}

std::optional<uint32_t> SimFileSystem::GetAttributes(const String& path) {
  auto at = Locate(path);
  if (!at || !at->exists) {
    last_error_ = OsError::NotFound;
    return std::nullopt;
  }
  return at->is_directory ? DirectoryAttributes(at->key) : FileAttributes(at->key);
}

bool SimFileSystem::SetAttributes(const String& path, uint32_t attributes) {
  if (OsError e = Fault(FaultKind::SetAttributes); e != OsError::None) return false;
  auto at = Locate(path);
  if (!at || !at->exists) return Fail(OsError::NotFound);
  // Other bits are masked off. faNormal alone therefore becomes 0, which FileAttributes shows as
  // faNormal again.
  StoreAttributes(at->key, attributes & (faReadOnly | faHidden | faSysFile | faArchive));
  return true;
}

// Host time is split into date and time with no zone applied, the reverse of SetLastWriteTime. For
// example, 90061 seconds after the epoch is day 1 with 3661 seconds left: 1970-01-02 01:01:01.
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

// A plain name goes to FindByName; wildcards and the masks "." and ".." need the folder scan. A
// folder that is missing or cannot be read gives an empty or partial list, not an error.
std::vector<FindData> SimFileSystem::FindFiles(const String& pattern) {
  std::vector<FindData> found;
  String mask = ExtractFileName(pattern);
  String dir = ExtractFilePath(pattern);
  if (mask.empty()) return found;
  if (!IsWildcard(mask) && mask != "." && mask != "..") return FindByName(pattern, mask);
  auto at = Locate(dir.empty() ? current_dir_ : dir);
  if (!at || !at->is_directory) return found;
  const bool is_root = at->is_root;
  // A drive root has no "." and ".." entries. Elsewhere they come first, ahead of the sorted
  // names.
  if (!is_root) {
    for (const char* dots : {".", ".."})
      if (MatchesWildcard(dots, mask)) found.push_back({dots, faDirectory, 0});
  }
  std::vector<FindData> entries;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(at->host, ec)) {
    String name = entry.path().filename().string();
    if (!MatchesWildcard(name, mask)) continue;
    // A root's key already ends in a backslash, as in "C:\", so none is added there.
    String full = at->key + (is_root ? "" : "\\") + UpperCaseAZ(name);
    FindData data{name, 0, 0};
    if (entry.is_directory(ec)) {
      data.attributes = DirectoryAttributes(full);
      // A host symbolic link plays a junction.
      if (entry.is_symlink(ec)) data.attributes |= faReparsePoint;
    } else {
      data.attributes = FileAttributes(full);
      data.size = static_cast<int64_t>(entry.file_size(ec));
    }
    entries.push_back(data);
  }
  // The host lists a folder in no fixed order; sorting makes the result repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const FindData& a, const FindData& b) { return UpperCaseAZ(a.name) < UpperCaseAZ(b.name); });
  found.insert(found.end(), entries.begin(), entries.end());
  return found;
}

// A name without wildcards names one entry: found without reading the whole folder.
std::vector<FindData> SimFileSystem::FindByName(const String& path, const String& name) {
  auto at = Locate(path);
  // Locate also accepts 8.3 aliases, but an entry found under a name other than the one asked for
  // is not reported. This agrees with the wildcard scan, which compares the names as stored.
  if (!at || !at->exists || at->is_root || !SameTextAZ(at->name, name)) return {};
  std::error_code ec;
  FindData data{at->name, 0, 0};
  if (at->is_directory) {
    data.attributes = DirectoryAttributes(at->key);
    if (fs::is_symlink(at->host, ec)) data.attributes |= faReparsePoint;
  } else {
    data.attributes = FileAttributes(at->key);
    // Asking for the size also shows whether a file known from the cache is still on the host.
    const auto size = fs::file_size(at->host, ec);
    if (ec) {
      Vanished(*at);
      return {};
    }
    data.size = static_cast<int64_t>(size);
  }
  return {data};
}

std::optional<DiskFreeSpace> SimFileSystem::GetDiskFreeSpace(const String& root) {
  char drive = root.empty() ? current_dir_[0] : UpperAZ(root[0]);
  std::error_code ec;
  const auto folder = DriveFolder(drive);
  if (!folder || !fs::is_directory(*folder, ec)) {
    last_error_ = OsError::PathNotFound;
    return std::nullopt;
  }
  // 4096 is 512 bytes times the 8 sectors set below. 10,000,000 free bytes give 2441 whole
  // clusters, or 9,998,336 bytes. The count is capped to fit 32 bits, and the total is at least
  // 2^20 clusters and never below the free count.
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
  // The result can be used unchecked, because Locate has just resolved the same path against the
  // same current directory.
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
  // The path is rebuilt from the host's names below the drive folder. For the drive root it is
  // ".", which ends the loop below at once.
  fs::path rel = fs::relative(at->host, drive_dir);
  String result = at->key.substr(0, 2);
  fs::path dir = drive_dir;
  std::error_code ec;
  for (const auto& part : rel) {
    String name = part.string();
    if (name == ".") break;
    result += "\\" + (IsShortName(name) ? name : ShortAlias(ReadNames(dir), name));
    // The walk goes on with the long name, since that is what the host folder is called.
    dir /= name;
  }
  // A bare "C:" becomes "C:\"; otherwise a closing backslash is kept if the caller gave one.
  if (result.size() == 2 || (!path.empty() && path.back() == '\\')) result += '\\';
  return result;
}

std::vector<String> SimFileSystem::ReadNames(const fs::path& dir) {
  std::vector<String> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
  return names;
}

// The result points into names, so that list must outlive it. Names that are already short have no
// separate alias and are skipped.
const String* SimFileSystem::AliasOwner(const std::vector<String>& names, const String& alias) {
  for (const String& name : names)
    if (!IsShortName(name) && SameTextAZ(ShortAlias(names, name), alias)) return &name;
  return nullptr;
}

// Rivals are the long names with the same basis, and the place among them in upper-case order
// gives the number. If "Program Data" and "Program Files" share a basis, the first gets 1 and the
// second 2. Adding or removing a rival can therefore change another name's alias.
String SimFileSystem::ShortAlias(const std::vector<String>& names, const String& name) {
  std::vector<String> rivals;
  const String basis = MakeShortName(name, 1);
  for (const String& other : names)
    if (!IsShortName(other) && MakeShortName(other, 1) == basis) rivals.push_back(UpperCaseAZ(other));
  std::sort(rivals.begin(), rivals.end());
  auto at = std::find(rivals.begin(), rivals.end(), UpperCaseAZ(name));
  return MakeShortName(name, static_cast<int>(at - rivals.begin()) + 1);
}

// The file need not exist, and a path that cannot be located is ignored. Only a real change is
// logged.
void SimFileSystem::SetInUse(const String& path, bool in_use) {
  auto at = Locate(path);
  if (!at) return;
  const bool changed = in_use ? states_.in_use.insert(at->key).second : states_.in_use.erase(at->key) > 0;
  if (changed) SaveChange(InUseLine(at->key, in_use));
}

void SimFileSystem::ClearInUse() {
  for (const String& key : states_.in_use) SaveChange(InUseLine(key, false));
  states_.in_use.clear();
}

// The state file is a log (file_state_log.h): each change appends a line, flushed at once so
// that whoever reads the machine next sees it; it is tidied when a file system opens the
// machine and when one that changed it goes away.
void SimFileSystem::LoadState() {
  const String text = ReadHostFile(machine_dir_ / "attributes.txt").value_or(String());
  const size_t lines = ReplayFileStateLog(text, states_);
  // A count that differs from the entries held means that some lines are outdated: a file marked
  // in use and later released leaves two lines and no entry.
  if (lines != states_.attributes.size() + states_.in_use.size()) TidyState();
}

// The log is opened at the first change and stays open, in append mode so that earlier lines are
// kept. If it cannot be opened, the change holds in memory only.
void SimFileSystem::SaveChange(const String& line) {
  if (!state_log_) state_log_ = std::fopen((machine_dir_ / "attributes.txt").string().c_str(), "ab");
  if (!state_log_) return;
  std::fwrite(line.data(), 1, line.size(), state_log_);
  std::fflush(state_log_);
}

void SimFileSystem::TidyState() {
  // Read back, as another file system on the same machine may have added its own changes.
  const fs::path file = machine_dir_ / "attributes.txt";
  // The log is replayed into a separate object, so changes added by others reach the rewritten
  // file but not this object's states_.
  FileStates states;
  ReplayFileStateLog(ReadHostFile(file).value_or(String()), states);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << FileStateText(states);
}

}  // namespace trevosa::sim
