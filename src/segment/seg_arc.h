// The in-memory records of a segment set: one TSegArc per archive, the list that owns them,
// and the archive header as a plain record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/string_list.h"
#include "segment/seg_format.h"

namespace trevosa {

struct TSegArc {
  String Template;       // the template text
  String Directory;      // its directory part, where the archive's files are expanded
  uint16_t Sequence = 0; // index of its scan record, from 0
  uint8_t Options = 0;   // from the scan header, not interpreted
  // The names selected by the list file; after expansion, the full paths written.
  TStringList FileList;
};

class TSegArcList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TSegArc& operator[](int index);
  const TSegArc& operator[](int index) const;
  void Add(std::unique_ptr<TSegArc> arc) { items_.push_back(std::move(arc)); }
  void Delete(int index);
  // Removes and frees the first entry over and over until the list is empty.
  void Clear();
  ~TSegArcList() { Clear(); }

 private:
  void CheckIndex(int index) const;
  std::vector<std::unique_ptr<TSegArc>> items_;
};

// The archive header that precedes each archive's data in the logical stream.
struct TSegArcHeader {
  char ID[4] = {};
  uint16_t Sequence = 0;
  int32_t Size = 0;

  static TSegArcHeader Parse(const unsigned char (&bytes)[seg::kArchiveHeaderSize]);
  bool HasValidId() const;
};

}  // namespace trevosa
