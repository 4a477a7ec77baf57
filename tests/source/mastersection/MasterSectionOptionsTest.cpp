// The "MasterSection" setting group: defaults for missing keys, the keys that keep the record's
// value, the eight "Geo" entries, and a round trip of every key.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/mastersection/TMasterSectionOptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{
// Runs fill on an in-memory tagged stream and returns the bytes. SaveMasterSectionOptions has the
// matching signature, so the tests pass it directly as well as lambdas that write hand-made
// groups.
QByteArray Stream(std::function<void(TTaggedOutputStream&)> const& fill)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  fill(out);
  return out.GetAsByteArray();
}

// Loads into the shared record behind GetMasterSectionOptions, so a reference taken before the
// call sees the new values.
void Load(QByteArray const& bytes)
{
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  LoadMasterSectionOptions(in);
}

// The tests change the one shared record. Each test gets its own fixture object, which copies the
// record before the body runs and puts it back afterwards, so no test depends on another's values.
struct TOptionsFixture : ::testing::Test
{
  TOptionsFixture() : kept(*GetMasterSectionOptions()) {}
  ~TOptionsFixture() override { *GetMasterSectionOptions() = kept; }
  TMasterSectionOptions kept;
};
} // namespace

using MasterSectionOptions = TOptionsFixture;

TEST_F(MasterSectionOptions, MissingGroupKeepsTheRecordAndMissingKeysTakeTheirDefaults)
{
  TMasterSectionOptions& o = *GetMasterSectionOptions();
  EXPECT_FALSE(o.MovePluginsWithMasterSection);
  EXPECT_EQ(o.VisibleSlots, 3);
  // Without a "sta" group nothing is touched: Geo stays empty instead of growing to eight entries.
  Load(Stream([](TTaggedOutputStream& out) { out.SetValue(1, "other"); }));
  EXPECT_FALSE(o.MovePluginsWithMasterSection);
  EXPECT_TRUE(o.Geo.isEmpty());

  // VisibleSlots and InsertEffects must fall back to 3 and false below, while the other four
  // values set here must survive the load.
  o.VisibleSlots = 1;
  o.HidePluginsWithMasterSection = true;
  o.pluginControlsInPluginWindow2 = false;
  o.pgCommandBarPos = 2;
  o.OpenPluginWindowsAlongPreset = false;
  o.InsertEffects = true;
  // The group is opened and closed at once, so "sta" exists but holds no key.
  Load(Stream([](TTaggedOutputStream& out) { TTaggedOutputStream::TScopedGroup g(out, "sta"); }));
  // The default for a missing key is true, although a fresh record starts with false.
  EXPECT_TRUE(o.MovePluginsWithMasterSection);
  EXPECT_EQ(o.VisibleSlots, 3);
  EXPECT_FALSE(o.InsertEffects);
  EXPECT_TRUE(o.HidePluginsWithMasterSection);
  EXPECT_FALSE(o.pluginControlsInPluginWindow2);
  EXPECT_EQ(o.pgCommandBarPos, 2);
  EXPECT_FALSE(o.OpenPluginWindowsAlongPreset);
  EXPECT_EQ(o.Geo.size(), 8);
}

TEST_F(MasterSectionOptions, EveryKeyRoundTrips)
{
  TMasterSectionOptions& o = *GetMasterSectionOptions();
  o.VisibleSlots = 4;
  o.LockedFaders = true;
  o.OpenOptionBoxOnLoad2 = false;
  o.HidePluginsWithMasterSection = true;
  o.pluginControlsInPluginWindow2 = false;
  o.pgCommandBarPos = 1;
  // The last entry has an embedded zero byte, hence the explicit length; the empty one must keep
  // its place between the others.
  o.Geo = {QByteArray("a"), QByteArray(), QByteArray("\0c", 2)};
  o.ReplaceEffects = false;
  o.InsertEffects = true;
  o.ReplaceMasterLevel = false;
  o.ReplaceDithering = false;
  o.ReplacePlaybackProcessing = false;
  o.OpenPluginWindowsAlongPreset = false;
  o.MovePluginsWithMasterSection = false;
  o.RestoreLastMasterSection = false;
  TMasterSectionOptions const written = o;
  QByteArray const bytes = Stream(&SaveMasterSectionOptions);
  o = TMasterSectionOptions();
  // A fresh record already has the written value false, so it is flipped to prove that the load
  // sets it.
  o.MovePluginsWithMasterSection = true;
  Load(bytes);
  EXPECT_EQ(o.VisibleSlots, 4);
  EXPECT_TRUE(o.LockedFaders);
  EXPECT_FALSE(o.OpenOptionBoxOnLoad2);
  EXPECT_TRUE(o.HidePluginsWithMasterSection);
  EXPECT_FALSE(o.pluginControlsInPluginWindow2);
  EXPECT_EQ(o.pgCommandBarPos, 1);
  EXPECT_FALSE(o.ReplaceEffects);
  EXPECT_TRUE(o.InsertEffects);
  EXPECT_FALSE(o.ReplaceMasterLevel);
  EXPECT_FALSE(o.ReplaceDithering);
  EXPECT_FALSE(o.ReplacePlaybackProcessing);
  EXPECT_FALSE(o.OpenPluginWindowsAlongPreset);
  EXPECT_FALSE(o.MovePluginsWithMasterSection);
  EXPECT_FALSE(o.RestoreLastMasterSection);
  // Three entries were written but eight are loaded, so the expected list is padded with five
  // empty ones.
  QList<QByteArray> geo = written.Geo;
  while (geo.size() < 8)
    geo.append(QByteArray());
  EXPECT_EQ(o.Geo, geo);
}

TEST_F(MasterSectionOptions, GeoHoldsEightEntriesWhateverTheCount)
{
  TMasterSectionOptions& o = *GetMasterSectionOptions();
  o.Geo.clear();
  // An empty list writes "sta" without a "Geo" group inside.
  QByteArray const none = Stream(&SaveMasterSectionOptions);
  TTaggedInputStream in(ETaggedMode, none, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  {
    TTaggedInputStream::TScopedGroup sta(in, "sta");
    ASSERT_TRUE(sta.Exists());
    TTaggedInputStream::TScopedGroup geo(in, "Geo");
    EXPECT_FALSE(geo.Exists());
  }
  // Ten items are written whatever "cnt" says. INT_MAX and 12 fill all eight entries, 3 fills
  // three, and INT_MIN fills none, which also shows that the entries of the previous pass are
  // cleared.
  for (int count : {INT_MAX, INT_MIN, 12, 3})
  {
    QByteArray const bytes = Stream(
        [count](TTaggedOutputStream& out)
        {
          TTaggedOutputStream::TScopedGroup sta(out, "sta");
          TTaggedOutputStream::TScopedGroup geo(out, "Geo");
          out.SetValue(count, "cnt");
          for (int i = 0; i < 10; ++i)
            out.SetBinary("xy", 2, "itm", i);
        });
    Load(bytes);
    ASSERT_EQ(o.Geo.size(), 8) << count;
    int const filled = count < 0 ? 0 : std::min(count, 8);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(o.Geo[i], i < filled ? QByteArray("xy") : QByteArray()) << count << " " << i;
  }
}

// The argument inverts the option: windows move when exactly one of the two is true. A local
// record is enough here, so the fixture is not used.
TEST(MasterSectionOptionsMove, PluginWindowsMoveWhenTheOptionDiffersFromControl)
{
  TMasterSectionOptions o;
  EXPECT_FALSE(o.MovesPluginWindows(false));
  EXPECT_TRUE(o.MovesPluginWindows(true));
  o.MovePluginsWithMasterSection = true;
  EXPECT_TRUE(o.MovesPluginWindows(false));
  EXPECT_FALSE(o.MovesPluginWindows(true));
}
