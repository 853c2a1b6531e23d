// What one process knows of a host folder behind the simulated drives: its entries by
// upper-cased name, read with one scan the first time a name is looked up in it, then kept
// current by the simulated file system's own changes. A path then resolves with one table
// look-up per component instead of a host call (and, where the letter case differs from the
// host's, a scan of the folder) per component.
//
// Others who change the host folder while the process runs: a name they add is found, because
// a name the listing lacks is looked for once on the host before it counts as missing; what
// they remove or rename is seen after Forget() (SimFileSystem::HostPath, which hands a host path
// out for such changes, calls it) or when the host refuses an operation on it.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/text.h"

namespace trevosa::sim {

class HostFolder;

struct HostEntry {
  String name;  // as the host spells it
  bool is_directory = false;
  bool is_link = false;  // a symbolic link (a junction of the machine)
  std::unique_ptr<HostFolder> folder;  // what is known inside, for a directory
};

class HostFolder {
 public:
  // The entry called name in any letter case, reading the folder at host path dir on first use.
  // nullptr when there is none, or when dir cannot be read.
  HostEntry* Find(const String& dir, const String& name);
  // Whether the folder at host path dir can be read (reading it on first use).
  bool Readable(const String& dir) { return listed_ || Read(dir); }
  // The names of every entry, as the host spells them; empty when dir cannot be read.
  std::vector<String> Names(const String& dir);
  // The listing of a directory entry's folder.
  static HostFolder& Inside(HostEntry& entry);

  // This process made or removed an entry. A directory it made is known to be empty; one it
  // moved here (empty false) is read when first needed.
  void Added(const String& name, bool is_directory, bool empty = true);
  void Removed(const String& name);
  // Drops the listing and everything known below it; the next look-up reads the folder again.
  void Forget();

 private:
  bool Read(const String& dir);
  HostEntry* Known(const String& name);

  bool listed_ = false;
  std::unordered_map<String, HostEntry> entries_;  // by UpperCaseAZ(name)
};

}  // namespace trevosa::sim
