/*
 * Checks the component's settings without expanding anything: the values it starts with, what its
 * setters store, and how its lists hold their contents. Setters may change what they are given, so
 * the tests read each value back through the getter. The last test works on the archive list
 * alone.
 */
#include <gtest/gtest.h>

#include "segment/segment_fixture.h"

namespace trevosa::test {
namespace {

// Used in place of SegRig, whose constructor sets names and directories and would hide the
// defaults.
struct Rig {
  MemoryFileSystem files;
  sim::ScriptedDialogs dialogs;
};

// The current directory must be set before construction, because the temp directory default is
// taken from it, in lower case.
TEST(SegProperties, DefaultsAfterConstruction) {
  Rig rig;
  rig.files.CreateDirectory("C:\\Work");
  rig.files.SetCurrentDirectory("C:\\Work");
  TSegCompEZ seg(rig.files, rig.dialogs);
  EXPECT_EQ(seg.SegBaseName(), "SegData");
  EXPECT_EQ(seg.SegDir(), "a:\\");
  EXPECT_EQ(seg.SegExt(), "");
  EXPECT_TRUE(seg.SegPopUp);
  EXPECT_EQ(seg.SegSize(), 1440000);
  EXPECT_EQ(seg.SegTmpDir(), "c:\\work");
  EXPECT_EQ(seg.Mode(), smCompress);
  EXPECT_EQ(seg.SegBuildMode, bmRecursive);
  EXPECT_EQ(seg.SegCompType, coLZH);
  EXPECT_FALSE(seg.SegMultiArc);
  EXPECT_EQ(seg.SegSource().Count(), 0);
  EXPECT_EQ(seg.ArcList.Count(), 0);
}

// Cases run in order on one component, so each setter overwrites what an earlier case left. A path
// ending in a backslash has no name part and falls back to SegData; "Sub" is completed from the
// current directory.
TEST(SegProperties, WritersNormaliseValues) {
  Rig rig;
  TSegCompEZ seg(rig.files, rig.dialogs);
  struct Case {
    void (TSegCompress::*set)(const String&);
    const String& (TSegCompress::*get)() const;
    String value, stored;
  };
  const Case cases[] = {
      {&TSegCompress::SetSegBaseName, &TSegCompress::SegBaseName, "C:\\Data\\Disk", "disk"},
      {&TSegCompress::SetSegBaseName, &TSegCompress::SegBaseName, "", "SegData"},
      {&TSegCompress::SetSegBaseName, &TSegCompress::SegBaseName, "C:\\Data\\", "SegData"},
      {&TSegCompress::SetSegExt, &TSegCompress::SegExt, "data", "dat"},
      {&TSegCompress::SetSegExt, &TSegCompress::SegExt, "Se", "Se"},
      {&TSegCompress::SetSegDir, &TSegCompress::SegDir, "", "a:\\"},
      {&TSegCompress::SetSegDir, &TSegCompress::SegDir, "C:\\Setup\\Disks", "c:\\setup\\disks"},
      {&TSegCompress::SetSegDir, &TSegCompress::SegDir, "Sub", "c:\\sub"},
      {&TSegCompress::SetSegTmpDir, &TSegCompress::SegTmpDir, "C:\\Temp\\", "c:\\temp"},
      {&TSegCompress::SetSegTmpDir, &TSegCompress::SegTmpDir, "", "c:"},
  };
  for (const auto& c : cases) {
    (seg.*c.set)(c.value);
    EXPECT_EQ((seg.*c.get)(), c.stored) << c.value;
  }
  // Sizes below 16384 are raised to that minimum; larger ones, such as 20000, are kept.
  seg.SetSegSize(1000);
  EXPECT_EQ(seg.SegSize(), 16384);
  seg.SetSegSize(20000);
  EXPECT_EQ(seg.SegSize(), 20000);
}

TEST(SegProperties, SegSourceWriterCopiesTheLines) {
  Rig rig;
  TSegCompEZ seg(rig.files, rig.dialogs);
  TStringList source;
  source.Add("c:\\a\\*.*");
  source.Add("c:\\b\\*.*");
  seg.SetSegSource(source);
  // Changing the source after the call shows that the component does not share the caller's list.
  source.Put(0, "changed");
  ASSERT_EQ(seg.SegSource().Count(), 2);
  EXPECT_EQ(seg.SegSource().Get(0), "c:\\a\\*.*");
}

TEST(SegArcList, ClearFreesEveryEntry) {
  TSegArcList list;
  for (int i = 0; i < 3; ++i) list.Add(std::make_unique<TSegArc>());
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list[0], EListError);
}

}  // namespace
}  // namespace trevosa::test
