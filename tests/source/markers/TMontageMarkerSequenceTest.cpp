// The montage's marker list: its stored form through both stream forms, copies and assignment from
// any marker list, and the removal of the markers bound to one clip.
#include "source/markers/TMontageMarkerSequence.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
TMontageMarkerSequence ThreeMarkers()
{
  TMontageMarkerSequence list;
  for (int i = 0; i < 3; ++i)
  {
    auto* marker = new TMarker(100 * (i + 1), QString("m%1").arg(i), QString(), EMarkerGeneric, 0, 0);
    if (i < 2)
      marker->SetClipBinding(nullptr, 7, 10 * i);
    list.Insert(marker);
  }
  return list;
}
} // namespace

// The montage content stores its markers under "ma"; the clip bindings come back with them.
TEST(TMontageMarkerSequence, StoresItsMarkersWithTheirClipBindings)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TMontageMarkerSequence const list = ThreeMarkers();
    TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
    list.WriteState(out, "ma", 0);
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMontageMarkerSequence back;
    ASSERT_TRUE(back.RestoreState(in, "ma", 0)) << mode;
    EXPECT_TRUE(back.IsEqualTo(list)) << mode;
    EXPECT_EQ(back.At(1)->GetClipId(), 7) << mode;
  }
}

TEST(TMontageMarkerSequence, CopiesAndDeletesTheMarkersOfAClip)
{
  TMontageMarkerSequence list = ThreeMarkers();
  TMarkerSequence const& plain = list;
  TMontageMarkerSequence copy(plain);
  EXPECT_TRUE(copy.IsEqualTo(list));
  TMontageMarkerSequence assigned;
  assigned = plain;
  assigned = assigned;
  EXPECT_EQ(assigned.GetCount(), 3);

  struct
  {
    int32_t clipId;
    int deleted;
    int left;
  } const cases[] = {{0, 0, 3}, {9, 0, 3}, {7, 2, 1}, {7, 0, 1}};
  for (auto const& c : cases)
  {
    EXPECT_EQ(list.DeleteMarkersOfClip(c.clipId), c.deleted) << c.clipId;
    EXPECT_EQ(list.GetCount(), c.left) << c.clipId;
  }
  EXPECT_EQ(list.At(0)->GetPosition(), 300);
}
