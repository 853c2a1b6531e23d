/*
 * Caches one host directory per HostFolder and hangs the listings of its subdirectories below
 * their entries, so that the folders form a tree. Callers pass the host path each time, since a
 * folder does not store its own. Find reads on first use, then answers from entries_; Added and
 * Removed keep that map in step with changes already made on the host.
 */
#include "platform/sim/host_folder.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace trevosa::sim {

HostFolder& HostFolder::Inside(HostEntry& entry) {
  if (!entry.folder) entry.folder = std::make_unique<HostFolder>();
  return *entry.folder;
}

HostEntry* HostFolder::Known(const String& name) {
  auto it = entries_.find(UpperCaseAZ(name));
  return it == entries_.end() ? nullptr : &it->second;
}

HostEntry* HostFolder::Find(const String& dir, const String& name) {
  if (!listed_ && !Read(dir)) return nullptr;
  if (HostEntry* entry = Known(name)) return entry;
  // Made by someone else since the folder was read?
  std::error_code ec;
  const String host = dir + static_cast<char>(fs::path::preferred_separator) + name;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as there.
  if (!fs::exists(fs::symlink_status(host, ec)) || !Read(dir)) return nullptr;
  return Known(name);
}

std::vector<String> HostFolder::Names(const String& dir) {
  std::vector<String> names;
  if (!listed_ && !Read(dir)) return names;
  names.reserve(entries_.size());
  for (const auto& [upper, entry] : entries_) names.push_back(entry.name);
  return names;
}

bool HostFolder::Read(const String& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return false;
  // Built aside, because Known must still find the old entries during the scan to hand their
  // folders on.
  std::unordered_map<String, HostEntry> read;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    HostEntry entry;
    entry.name = it->path().filename().string();
    entry.is_link = it->is_symlink(ec);
    entry.is_directory = it->is_directory(ec);
    // What was known inside a directory still there stays known.
    if (HostEntry* before = Known(entry.name); before && before->name == entry.name && before->is_directory &&
                                               entry.is_directory && !entry.is_link)
      entry.folder = std::move(before->folder);
    String upper = UpperCaseAZ(entry.name);
    read.emplace(std::move(upper), std::move(entry));
  }
  // The last call to write ec before the loop ends is the increment, so this catches a broken-off
  // scan and not a failed query about one entry.
  if (ec) return false;
  entries_ = std::move(read);
  listed_ = true;
  return true;
}

void HostFolder::Added(const String& name, bool is_directory, bool empty) {
  if (!listed_) return;  // read in full when first needed
  HostEntry entry;
  entry.name = name;
  entry.is_directory = is_directory;
  if (is_directory) {
    entry.folder = std::make_unique<HostFolder>();
    // A listed folder without entries answers look-ups from memory; an unlisted one is scanned on
    // its first use.
    entry.folder->listed_ = empty;
  }
  entries_[UpperCaseAZ(name)] = std::move(entry);
}

void HostFolder::Removed(const String& name) { entries_.erase(UpperCaseAZ(name)); }

void HostFolder::Forget() {
  listed_ = false;
  entries_.clear();
}

}  // namespace trevosa::sim
