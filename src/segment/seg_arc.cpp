/*
 * Gives bounds-checked access to the archives a list owns, and decodes the header that is matched
 * against an entry's Sequence during expansion.
 */
#include "segment/seg_arc.h"

#include <cstring>

#include "base/exceptions.h"

namespace trevosa {

void TSegArcList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

TSegArc& TSegArcList::operator[](int index) {
  CheckIndex(index);
  return *items_[static_cast<size_t>(index)];
}

const TSegArc& TSegArcList::operator[](int index) const {
  CheckIndex(index);
  return *items_[static_cast<size_t>(index)];
}

void TSegArcList::Delete(int index) {
  // Must come before the index is used: a negative value would otherwise turn into a huge size_t
  // or an iterator before the start.
  CheckIndex(index);
  // Later entries move down one place but keep their Sequence.
  items_.erase(items_.begin() + index);
}

void TSegArcList::Clear() {
  while (!items_.empty()) items_.erase(items_.begin());
}

TSegArcHeader TSegArcHeader::Parse(const unsigned char (&bytes)[seg::kArchiveHeaderSize]) {
  TSegArcHeader h;
  std::memcpy(h.ID, bytes, sizeof h.ID);
  h.Sequence = seg::GetU16(bytes + 6);
  h.Size = seg::GetI32(bytes + 12);
  return h;
}

bool TSegArcHeader::HasValidId() const {
  return std::memcmp(ID, seg::kArchiveTag.data(), sizeof ID) == 0;
}

}  // namespace trevosa
