// A deterministic picture of a simulated machine folder: every directory and file (text shown
// in full, other bytes by size and hash, shell links by their fields), every registry key with
// its values, and the event log. Two snapshots compare entry by entry, so a test or a tool can
// say exactly what an install added and what an uninstall left behind.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace trevosa::sim {

class MachineSnapshot {
 public:
  // Entry names: "dir c/Program Files/", "file c/WINDOWS/orbit.ini", "key [HKEY_...\...]",
  // "attributes C:\PATH" and "in use C:\PATH" (file states the host cannot hold), "events"
  // (the whole event log). machine.ini, the simulation's settings, is left out. Host names
  // are taken as stored, sorted byte-wise.
  static MachineSnapshot Take(const std::filesystem::path& machine_dir);

  const std::map<std::string, std::string>& entries() const { return entries_; }
  bool Has(const std::string& name) const { return entries_.count(name) != 0; }
  const std::string& At(const std::string& name) const { return entries_.at(name); }
  void Erase(const std::string& name) { entries_.erase(name); }

  // The whole snapshot as text, one entry after the other: the golden-file form.
  std::string Text() const;

 private:
  std::map<std::string, std::string> entries_;
};

// "+ NAME" for entries only in after, "- NAME" only in before, "~ NAME" changed; sorted.
std::vector<std::string> Differences(const MachineSnapshot& before, const MachineSnapshot& after);

// Text of a file's bytes for a snapshot: printable text in full (CR, TAB and NUL made visible),
// anything else as size and FNV-1a hash, a .lnk by the link's fields.
std::string DescribeFile(const std::string& name, const std::string& bytes);

}  // namespace trevosa::sim
