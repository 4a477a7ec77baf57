// The setting group "MarkersUi": every key and the 17 default names survive a write and a read in both
// stream forms, a first start gives the translated "Marker" for every type, and damaged values read as
// the documented limits.
#include "source/markers/MarkersUiSettings.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/markers/TMarkerSequence.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace
{
using TWriter = std::function<void(TTaggedOutputStream&)>;

// The inner block closes the group before the bytes are taken; otherwise they would be fetched
// from a stream with "MarkersUi" still open. The passed function writes inside that group, so a
// test can store the whole setting or one damaged key.
QByteArray Write(EStreamMode mode, TWriter const& write)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "MarkersUi");
    write(out);
  }
  return out.GetAsByteArray();
}

// The counterpart of Write: it opens the same group and fills the global settings and the name
// table. Empty bytes are allowed and stand for a first start. The group is declared after the
// stream, so it is destroyed first, while the stream still exists.
void Read(EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "MarkersUi");
  ReadMarkersUiSetting(in);
}

// The settings and the default names are global, so they are reset both before and after each
// test: no test sees values left by another, and none are left for the rest of the program. The
// parameter is the stream form.
class MarkersUiSettingsTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    MarkersUiSettings() = TMarkersUiSettings();
    // The table ends up empty here, not filled with defaults. Filling it with 17 names is the work
    // of the read, and the tests rely on that difference.
    g_defaultMarkerNames.clear();
  }
};
} // namespace

// Each setting gets a value that differs from its default (regionStart 6 instead of 11,
// textFormatForMarkerExport 2 instead of 4), so a key lost in writing or reading shows up. A
// setting added later needs the same treatment here.
TEST_P(MarkersUiSettingsTest, EveryKeyAndAllNamesSurviveARoundTrip)
{
  TMarkersUiSettings& s = MarkersUiSettings();
  s.regionStart = 6;
  s.lastMarkerType = 16;
  s.setEndMarkerName = true;
  s.toggleStartEnd = false;
  s.autoMarkerName = true;
  s.exportMarkerName = false;
  s.exportMarkerPosition = false;
  s.exportRegionLength = false;
  s.exportMarkerType = false;
  s.exportMarkerComment = false;
  s.textFormatForMarkerExport = 2;
  // The number in each name reveals swapped entries, and the accented letter reveals a text
  // encoding that loses characters outside ASCII.
  for (int type = 0; type < EMarkerTypeCount; ++type)
    g_defaultMarkerNames[type] = QString("Name %1 \u00e9").arg(type);
  QByteArray const bytes = Write(GetParam(), &WriteMarkersUiSetting);

  // Without this reset the checks would pass on the values set above, even if the read did
  // nothing.
  Reset();
  Read(GetParam(), bytes);
  TMarkersUiSettings const& r = MarkersUiSettings();
  EXPECT_EQ(r.regionStart, 6);
  EXPECT_EQ(r.lastMarkerType, 16);
  EXPECT_TRUE(r.setEndMarkerName);
  EXPECT_FALSE(r.toggleStartEnd);
  EXPECT_TRUE(r.autoMarkerName);
  EXPECT_FALSE(r.exportMarkerName);
  EXPECT_FALSE(r.exportMarkerPosition);
  EXPECT_FALSE(r.exportRegionLength);
  EXPECT_FALSE(r.exportMarkerType);
  EXPECT_FALSE(r.exportMarkerComment);
  EXPECT_EQ(r.textFormatForMarkerExport, 2);
  ASSERT_EQ(g_defaultMarkerNames.size(), EMarkerTypeCount);
  for (int type = 0; type < EMarkerTypeCount; ++type)
    EXPECT_EQ(g_defaultMarkerNames.value(type), QString("Name %1 \u00e9").arg(type)) << type;
  // Writing the settings again after the read must give the same bytes, which also covers details
  // that the single checks do not look at.
  EXPECT_EQ(Write(GetParam(), &WriteMarkersUiSetting), bytes);
}

TEST_P(MarkersUiSettingsTest, FirstStartGivesDefaultsAndTheTranslatedMarkerForEveryType)
{
  EXPECT_TRUE(g_defaultMarkerNames.isEmpty());
  // No bytes at all: every key is missing, so each value has to come from its default, and the
  // read must not throw.
  Read(GetParam(), QByteArray());
  TMarkersUiSettings const& r = MarkersUiSettings();
  EXPECT_EQ(r.regionStart, 11);
  EXPECT_EQ(r.lastMarkerType, 0);
  EXPECT_FALSE(r.setEndMarkerName);
  EXPECT_TRUE(r.toggleStartEnd);
  EXPECT_FALSE(r.autoMarkerName);
  EXPECT_TRUE(r.exportMarkerName && r.exportMarkerPosition && r.exportRegionLength && r.exportMarkerType &&
              r.exportMarkerComment);
  EXPECT_EQ(r.textFormatForMarkerExport, 4);
  // The expected text goes through the same translation call, so the check does not depend on the
  // language in use.
  QString const marker = QCoreApplication::translate("QObject", "Marker");
  ASSERT_EQ(g_defaultMarkerNames.size(), EMarkerTypeCount);
  for (int type = 0; type < EMarkerTypeCount; ++type)
    EXPECT_EQ(g_defaultMarkerNames.value(type), marker) << type;
}

TEST_P(MarkersUiSettingsTest, WritesTheDefaultNameForATypeTheTableLacks)
{
  // Only type 3 has an entry, and the other 16 are absent when the first write runs. After the
  // read the table is full, yet the second write gives equal bytes: an absent name and a name
  // equal to the default are stored alike.
  g_defaultMarkerNames[3] = "Three";
  QByteArray const first = Write(GetParam(), &WriteMarkersUiSetting);
  Read(GetParam(), first);
  EXPECT_EQ(g_defaultMarkerNames.value(3), "Three");
  QString const marker = QCoreApplication::translate("QObject", "Marker");
  EXPECT_EQ(g_defaultMarkerNames.value(0), marker);
  EXPECT_EQ(g_defaultMarkerNames.value(16), marker);
  // What was read is written the same, in either form.
  EXPECT_EQ(Write(GetParam(), &WriteMarkersUiSetting), first);
}

TEST_P(MarkersUiSettingsTest, DamagedValuesReadAsTheirLimits)
{
  // Each case writes one key and states two results: the last marker type, and the name expected
  // for the type nameType.
  struct TCase
  {
    char const* what;
    TWriter write;
    int lastMarkerType;
    int nameType;
    QString name;
  };
  QString const marker = QCoreApplication::translate("QObject", "Marker");
  QString const longName(10000, QChar('x'));
  // In the surrogate case 254 letters are followed by one character of two UTF-16 units, 256 units
  // in all. A plain cut at 255 would keep half of that character, so the name ends at 254. Types
  // run from 0 to 16: 16 is kept, while -7 and 99 fall back to 0 and are not moved to the nearest
  // limit.
  TCase const cases[] = {
      {"a name of 10,000 characters is cut",
       [&](TTaggedOutputStream& o) { o.SetValue(longName, "DefMarkerName", 4); }, 0, 4, longName.left(255)},
      {"a name of 255 characters is kept",
       [&](TTaggedOutputStream& o) { o.SetValue(longName.left(255), "DefMarkerName", 0); }, 0, 0,
       longName.left(255)},
      {"a cut keeps surrogate pairs whole",
       [&](TTaggedOutputStream& o)
       { o.SetValue(longName.left(254) + QString::fromUtf8("\xF0\x9D\x84\x9E"), "DefMarkerName", 1); },
       0, 1, longName.left(254)},
      {"an index beyond 16 is ignored",
       [](TTaggedOutputStream& o) { o.SetValue("far", "DefMarkerName", 17); }, 0, 16, marker},
      {"a negative type reads as 0", [](TTaggedOutputStream& o) { o.SetValue(-7, "lastMarkerType"); }, 0, 0,
       marker},
      {"a type beyond 16 reads as 0", [](TTaggedOutputStream& o) { o.SetValue(99, "lastMarkerType"); }, 0, 0,
       marker},
      {"the highest type is kept", [](TTaggedOutputStream& o) { o.SetValue(16, "lastMarkerType"); }, 16, 0,
       marker},
      {"a text where a type belongs gives the default",
       [](TTaggedOutputStream& o) { o.SetValue("eleven", "lastMarkerType"); }, 0, 0, marker},
  };
  for (TCase const& c : cases)
  {
    Reset();
    // A value that is neither the default nor an expected result. The cases that write only a name
    // also expect 0, so a missing key sets the default and does not leave the old value.
    MarkersUiSettings().lastMarkerType = 5;
    Read(GetParam(), Write(GetParam(), c.write));
    EXPECT_EQ(MarkersUiSettings().lastMarkerType, c.lastMarkerType) << c.what;
    EXPECT_EQ(g_defaultMarkerNames.value(c.nameType), c.name) << c.what;
    // Whatever the stream holds, the table has exactly one entry per type afterwards; the name
    // written for index 17 must not add another.
    EXPECT_EQ(g_defaultMarkerNames.size(), EMarkerTypeCount) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, MarkersUiSettingsTest, ::testing::Values(ETaggedMode, EXmlMode));

TEST(MarkersUiTexts, RegionRangeTextJoinsTheFramesByAColon)
{
  EXPECT_EQ(RegionRangeText({0, 99}), "0:99");
  // 8589934592 is 2 to the power of 33, so a frame number squeezed into 32 bits would show here.
  EXPECT_EQ(RegionRangeText({44100, 8589934592}), "44100:8589934592");
}

TEST(MarkersUiTexts, GeneratedMarkersAreAKeptOperation)
{
  EXPECT_STREQ(s_GenerateMarkers.name, "s_GenerateMarkers");
  EXPECT_EQ(s_GenerateMarkers.flags, 8);
  EXPECT_STREQ(s_GenerateMarkers.shortDescription, "Generate markers");
}

TEST(MarkersUiTexts, RegionKeyReadsTwoNumbersElseTheEmptyRange)
{
  EXPECT_EQ(MakeRegionKey(8589934592, 8589935592), "8589934592:8589935592");
  struct TCase
  {
    char const* key;
    frame_t first;
    frame_t last;
  };
  // Exactly two parts are needed: "100" has one and "1:2:3" has three, so both give 1 to 0, which
  // is empty because the last frame lies before the first. With two parts each is read by itself
  // and a text that is no number counts as 0: "12:x" gives 12 and 0, and "a:b" gives 0 and 0,
  // which is not the empty range.
  TCase const cases[] = {
      {"100:199", 100, 199},
      {"8589934592:8589935592", 8589934592, 8589935592},
      {"a:b", 0, 0},
      {"12:x", 12, 0},
      {"1:2:3", 1, 0},
      {"100", 1, 0},
      {"", 1, 0},
  };
  for (TCase const& c : cases)
  {
    TFrameRange const range = ParseRegionKey(QString::fromLatin1(c.key));
    EXPECT_EQ(range.first, c.first) << c.key;
    EXPECT_EQ(range.last, c.last) << c.key;
  }
}
