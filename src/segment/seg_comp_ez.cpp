/*
 * Expands a set into the component's own list and rebuilds the template lines only afterwards, so
 * an expansion that throws leaves the earlier lines in place.
 */
#include "segment/seg_comp_ez.h"

namespace trevosa {

TSegCompEZ::TSegCompEZ(FileSystem& files, Dialogs& dialogs, TSegOwner* owner)
    : TSegCompress(files, dialogs, owner) {}

TSegCompEZ::~TSegCompEZ() = default;

void TSegCompEZ::SetSegSource(const TStringList& value) {
  seg_source_.Clear();
  for (const auto& entry : value) seg_source_.Add(entry.text);
}

void TSegCompEZ::Expand() {
  SetTargetPath("");
  ExpandSegments(ArcList);
  seg_source_.Clear();
  for (int i = 0; i < ArcList.Count(); ++i) seg_source_.Add(ArcList[i].Template);
  // ExpandSegArc leaves an archive's directory set here.
  SetTargetPath("");
}

}  // namespace trevosa
