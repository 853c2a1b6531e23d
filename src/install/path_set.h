// A set of Windows paths compared without regard to letter case, as the file system does.
#pragma once

#include <unordered_set>

#include "base/text.h"

namespace trevosa::install {

class PathSet {
 public:
  void Add(const String& path) { paths_.insert(UpperCaseAZ(path)); }
  bool Contains(const String& path) const { return paths_.count(UpperCaseAZ(path)) > 0; }
  void Remove(const String& path) { paths_.erase(UpperCaseAZ(path)); }
  bool Empty() const { return paths_.empty(); }
  size_t Size() const { return paths_.size(); }

 private:
  std::unordered_set<String> paths_;
};

}  // namespace trevosa::install
