#include "install/uninstall_log.h"

namespace trevosa::install {

void UninstallLog::Open(const String& path) {
  path_ = path;
  open_ = true;
  sections_.clear();
  section_index_.clear();
  entries_ = entries_on_disk_ = 0;
  dirty_ = false;
}

void UninstallLog::Write(const String& section, const String& key, const String& value) {
  // Read back, the key would end there and name another file, folder or key, which the removal
  // would take for the install's own.
  if (key.find('=') != String::npos)
    throw EIniFileException("The uninstall log cannot name " + key + ": a name in it ends at its first \"=\"");
  auto [at, added_section] = section_index_.try_emplace(UpperCaseAZ(section), sections_.size());
  if (added_section) sections_.push_back(Section{section, {}, {}});
  Section& s = sections_[at->second];
  auto [entry, added] = s.index.try_emplace(UpperCaseAZ(key), s.entries.size());
  if (!added) {
    String& old = s.entries[entry->second].second;
    if (old != value) {
      old = value;
      dirty_ = true;
    }
    return;
  }
  s.entries.emplace_back(key, value);
  ++entries_;
  dirty_ = true;
  MaybeFlush();
}

bool UninstallLog::Contains(const String& section, const String& key) const {
  auto at = section_index_.find(UpperCaseAZ(section));
  return at != section_index_.end() && sections_[at->second].index.count(UpperCaseAZ(key)) > 0;
}

void UninstallLog::MaybeFlush() {
  const size_t waiting = entries_ - entries_on_disk_;
  // With 80 entries on disk, 64 new ones are enough; with 800 on disk, 100 must wait.
  if (waiting >= kBatchEntries && waiting >= entries_on_disk_ / 8) Flush();
}

String UninstallLog::Text() const {
  size_t size = 0;
  for (const Section& s : sections_) {
    size += s.name.size() + 6;
    for (const auto& [k, v] : s.entries) size += k.size() + v.size() + 3;
  }
  String text;
  text.reserve(size);
  for (const Section& s : sections_) {
    if (!text.empty()) text += "\r\n";
    text += '[';
    text += s.name;
    text += "]\r\n";
    for (const auto& [k, v] : s.entries) {
      text += k;
      text += '=';
      text += v;
      text += "\r\n";
    }
  }
  return text;
}

void UninstallLog::Flush() {
  if (!open_ || !dirty_) return;
  try {
    files_.WriteWholeFile(path_, Text());
  } catch (const Exception&) {
    throw EIniFileException("Unable to write to " + path_);
  }
  // Reached only after a successful write: a failed one leaves the log dirty, so the next Flush
  // tries again.
  entries_on_disk_ = entries_;
  dirty_ = false;
}

void UninstallLog::Close() {
  // Flush does nothing on a closed log, so it must come before open_ is cleared.
  Flush();
  open_ = false;
}

}  // namespace trevosa::install
