/*
 * Round-trips a transport configuration through an in-memory tagged stream, feeds it hand-written
 * tags with unusable values, and checks which differences its comparison counts. Compare returning
 * 0 stands for equal throughout.
 */
#include "source/transport/ui/TTransportConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
// Stores the state under group "cfg", index 0; reading it back takes the same pair.
QByteArray Written(TTransportConfig const& config)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  config.WriteState(out, 0, "cfg", 0);
  return out.GetAsByteArray();
}
} // namespace

TEST(TTransportConfigTest, RoundTripAndMissingGroup)
{
  TTransportConfig config;
  config.navigationAnchors = 96;
  config.rangeKind = 4;
  config.loop = true;
  config.loopCount = 3;
  config.cursorBack = true;
  config.cursorBackAfterRange = false;
  config.presetFlags[4] = false;
  QByteArray const bytes = Written(config);

  TTransportConfig read;
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // A missing group fails without touching the defaults, and the same stream must still find "cfg"
  // afterwards.
  EXPECT_FALSE(read.RestoreState(in, 0, "other", 0));
  EXPECT_EQ(read.Compare(TTransportConfig()), 0);
  EXPECT_TRUE(read.RestoreState(in, 0, "cfg", 0));
  EXPECT_EQ(read.Compare(config), 0);
  // Checked directly, so these two fields don't depend on Compare noticing them.
  EXPECT_EQ(read.loopCount, 3);
  EXPECT_FALSE(read.presetFlags[4]);
}

TEST(TTransportConfigTest, ValuesNoControlShowsReadAsDefaults)
{
  QByteArray bytes;
  {
    TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
    out.MoveDown("cfg", 0);
    out.SetValue(1, "nlo");
    out.SetValue(513, "nan");
    out.SetValue(-7, "ran");
    out.SetValue(99, "tu");
    out.SetValue(true, "loo");
    out.MoveUp();
    bytes = out.GetAsByteArray();
  }
  TTransportConfig read;
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // Unusable values don't fail the restore: each is replaced alone, so loop stays true while
  // loopCount 1 becomes 0.
  ASSERT_TRUE(read.RestoreState(in, 0, "cfg", 0));
  EXPECT_EQ(read.loopCount, 0);
  EXPECT_EQ(read.navigationAnchors, 0);
  EXPECT_EQ(read.rangeKind, 0);
  EXPECT_EQ(read.timeUnit, -1);
  EXPECT_TRUE(read.loop);
}

TEST(TTransportConfigTest, UnpinnedFlagsHideTheirValueFromTheComparison)
{
  TTransportConfig a;
  TTransportConfig b;
  b.rangeKind = 8;
  EXPECT_NE(a.Compare(b), 0);
  // rangeKind still differs, 8 against the default, but no longer counts; anchorValue needs its
  // own flag.
  a.rangeUnpinned = b.rangeUnpinned = true;
  EXPECT_EQ(a.Compare(b), 0);
  b.anchorValue = 5;
  EXPECT_NE(a.Compare(b), 0);
  a.anchorUnpinned = b.anchorUnpinned = true;
  EXPECT_EQ(a.Compare(b), 0);
}
