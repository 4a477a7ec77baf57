// A marker bound to a clip automatically takes the reference its place calls for: relative to the
// start at or before the clip, to the source inside it, to the end after it.
#include "source/montage/MontageMarkerOperations.h"

#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"

#include <gtest/gtest.h>

TEST(MontageMarkerBindingTest, AutomaticBindingFollowsWhereTheMarkerLies)
{
  TClip clip;
  clip.m_uid = 7;
  clip.m_start = 1000;
  clip.m_end = 1999;
  clip.m_sourceStart = 300;
  struct
  {
    frame_t position;
    int kind;
    frame_t offset;
  } const cases[] = {
      {900, 1, -100}, {1000, 1, 0}, {1500, 3, 800}, {1999, 3, 1299}, {2000, 2, 0}, {2100, 2, 100},
  };
  for (auto const& c : cases)
  {
    TMarker marker(c.position, "m", QString(), 0, 0, 0);
    BindMarkerToClip(marker, clip, 100);
    EXPECT_EQ(marker.GetClipReferenceKind(), c.kind) << c.position;
    EXPECT_EQ(marker.GetClipOffset(), c.offset) << c.position;
    EXPECT_EQ(marker.GetClipId(), 7);
    EXPECT_EQ(marker.GetClip(), &clip);
  }
}
