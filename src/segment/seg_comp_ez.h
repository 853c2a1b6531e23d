// TSegCompEZ: a segment component with one-call expansion that keeps the archive list and
// the templates it found, plus the settings an author uses when building a set.
#pragma once

#include "segment/seg_compress.h"

namespace trevosa {

class TSegCompEZ : public TSegCompress {
 public:
  TSegCompEZ(FileSystem& files, Dialogs& dialogs, TSegOwner* owner = nullptr);
  ~TSegCompEZ() override;

  // Building settings; stored, not used when expanding.
  TBuildMode SegBuildMode = bmRecursive;
  TCompressionMethod SegCompType = coLZH;
  bool SegMultiArc = false;

  // After Expand: the template of each archive, in order. Writing copies the lines given.
  const TStringList& SegSource() const { return seg_source_; }
  void SetSegSource(const TStringList& value);

  // Filled by Expand; stays filled until cleared by the owner or the next expansion.
  TSegArcList ArcList;

  // Expands the whole set into ArcList; TargetPath is empty before and after.
  void Expand();

 private:
  TStringList seg_source_;
};

}  // namespace trevosa
