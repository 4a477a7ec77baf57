/*
 * Checks that a TLevelMeterConfig survives the trip through tagged and XML streams, and that its
 * defaults, comparison, reset and clone agree with one another. Changed supplies a record that
 * differs from the defaults, Written turns a record into bytes, and Read restores them into
 * another record to be compared. The spare value counts in comparisons but does not come back from
 * a stream, so it is set to 0 where a restored record is compared.
 */
#include "source/meters/TLevelMeterConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/transport/TRecordConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The bytes are taken after WriteState has returned, when its group is complete. Read must ask for
// the same tag to find that group.
template<class T> QByteArray Written(EStreamMode mode, T const& config, char const* tag = "lm")
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  config.WriteState(out, 0, tag, 0);
  return out.GetAsByteArray();
}

// Fails in two ways: it returns false when the group is absent and lets an exception out when the
// bytes are damaged.
template<class T> bool Read(EStreamMode mode, QByteArray const& bytes, T& into, char const* tag = "lm")
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  return into.RestoreState(in, 0, tag, 0);
}

TLevelMeterConfig Changed()
{
  TLevelMeterConfig c;
  c.m_scaleLow = -60;
  c.m_scaleTop = 0;
  c.m_peakMiddleZone = -12;
  c.m_peakHoldMs = 2500;
  c.m_vuResolutionMs = 300;
  c.m_vuMode = 2;
  c.m_cursorPeakUnit = TLevelMeterConfig::EUnit24Bit;
  c.m_showVu = false;
  c.m_showSingleSample = false;
  c.m_peakTopColour = QColor(0x12, 0x34, 0x56);
  // The alpha of 128 shows whether a stream keeps transparency along with the three colour values.
  c.m_gridColour = QColor(1, 2, 3, 128);
  c.m_panRange = 12;
  c.m_showPan = true;
  // Differs from the 0 of a fresh record, so a round trip can show that this value is not
  // restored.
  c.m_spare = 5;
  return c;
}

class LevelMeterConfigStreams : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST(LevelMeterConfig, DefaultsAreTheDocumentedOnes)
{
  TLevelMeterConfig const c;
  EXPECT_EQ(c.GetKind(), QByteArray("LevelMeterConfig"));
  EXPECT_EQ(c.GetFolder(), QStringLiteral("Presets/LevelMeter"));
  EXPECT_EQ(c.m_scaleLow, -48);
  EXPECT_EQ(c.m_scaleTop, 6);
  EXPECT_EQ(c.m_peakReleaseRate, 20);
  EXPECT_EQ(c.m_peakHoldMs, 1000);
  EXPECT_EQ(c.m_vuRangeInertiaMs, 3000);
  for (QColor const& vu : {c.m_vuLowColour, c.m_vuMiddleColour, c.m_vuTopColour})
    EXPECT_EQ(vu, QColor(0x00, 0xFF, 0xFF));
  EXPECT_EQ(c.m_panPeakLeftColour, QColor(0xD9, 0x4A, 0x26));
  EXPECT_TRUE(c.m_showVu && !c.m_showPan && c.m_showSingleSample);
}

TEST_P(LevelMeterConfigStreams, ReadBackEqualsExceptTheSpareValue)
{
  TLevelMeterConfig reader;
  ASSERT_TRUE(Read(GetParam(), Written(GetParam(), Changed()), reader));
  EXPECT_TRUE(reader.m_showPan) << "a preset keeps its panning meter";
  EXPECT_EQ(reader.m_spare, 0);
  TLevelMeterConfig expected = Changed();
  expected.m_spare = 0;
  EXPECT_TRUE(reader == expected);
  EXPECT_EQ(reader.m_gridColour.alpha(), 128);
}

TEST_P(LevelMeterConfigStreams, AGroupWithOnlyOneTagChangesOnlyThatField)
{
  TTaggedOutputStream out(GetParam(), "Root", EAutoDeleteItems);
  {
    // The inner block closes the group before the bytes are taken below; otherwise they would hold
    // an unfinished group.
    TTaggedOutputStream::TScopedGroup const group(out, "lm");
    out.SetValue(-90, "min");
  }
  // Starting from changed values tells a field that was left alone from one that was reset to its
  // default.
  TLevelMeterConfig reader = Changed();
  reader.m_spare = 0;
  ASSERT_TRUE(Read(GetParam(), out.GetAsByteArray(), reader));
  TLevelMeterConfig expected = Changed();
  expected.m_scaleLow = -90;
  expected.m_spare = 0;
  EXPECT_TRUE(reader == expected);
}

TEST_P(LevelMeterConfigStreams, AnAbsentGroupReturnsFalseAndKeepsEverything)
{
  TLevelMeterConfig reader = Changed();
  // The group is written as lm and looked up as other, so nothing matches. The reader keeps even
  // its spare value of 5.
  EXPECT_FALSE(Read(GetParam(), Written(GetParam(), TLevelMeterConfig()), reader, "other"));
  EXPECT_TRUE(reader == Changed());
}

// Runs the TEST_P cases above once for each stream form.
INSTANTIATE_TEST_SUITE_P(Forms, LevelMeterConfigStreams, ::testing::Values(ETaggedMode, EXmlMode));

TEST(LevelMeterConfig, ADamagedGroupThrowsAndChangesNothing)
{
  QByteArray const bytes = Written(ETaggedMode, Changed());
  // One cut loses half of the data, the other just the last 3 bytes, when most of it could already
  // have been read. A restore that assigned fields as it went and then threw would fail the
  // comparison with the defaults.
  for (int cut : {bytes.size() / 2, bytes.size() - 3})
  {
    TLevelMeterConfig reader;
    bool failed = false;
    try
    {
      Read(ETaggedMode, bytes.left(cut), reader);
    }
    catch (...)
    {
      failed = true;
    }
    EXPECT_TRUE(failed) << cut;
    EXPECT_TRUE(reader == TLevelMeterConfig()) << cut;
  }
}

TEST(LevelMeterConfig, EqualityIgnoresTheBaseAndSeesEveryField)
{
  TLevelMeterConfig a, b;
  b.SetTitle(QStringLiteral("Other"));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Compare(b), 0);
  // Each entry moves one field off its default. If Compare skipped that field it would return 0,
  // and the index in the message would name the entry.
  std::vector<void (*)(TLevelMeterConfig&)> const changes = {
      [](TLevelMeterConfig& c) { c.m_scaleTop = 0; },
      [](TLevelMeterConfig& c) { c.m_vuTopZone = 0; },
      [](TLevelMeterConfig& c) { c.m_spare = 1; },
      [](TLevelMeterConfig& c) { c.m_showPan = true; },
      [](TLevelMeterConfig& c) { c.m_marksColour = Qt::red; },
      [](TLevelMeterConfig& c) { c.m_cursorScanMs = 1; }};
  for (size_t i = 0; i < changes.size(); ++i)
  {
    TLevelMeterConfig changed;
    changes[i](changed);
    EXPECT_EQ(a.Compare(changed), 1) << i;
  }
  TLevelMeterConfig reset = Changed();
  EXPECT_TRUE(reset.ResetToDefaults());
  EXPECT_TRUE(reset == TLevelMeterConfig());
  // Clone hands over a new object, which the unique_ptr deletes. Unlike a stream, it keeps the
  // spare value.
  std::unique_ptr<TLevelMeterConfig> const copy(Changed().Clone());
  EXPECT_TRUE(*copy == Changed());
}

TEST(LevelMeterConfig, TheRecordSettingsKeepTheirLevelMeterUnderLmc)
{
  TRecordConfig written;
  written.m_levelMeter = Changed();
  // A stream would drop the spare value, so it is cleared here to let the two meters compare
  // equal.
  written.m_levelMeter.m_spare = 0;
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TRecordConfig reader;
    ASSERT_TRUE(Read(mode, Written(mode, written, "pre"), reader, "pre"));
    EXPECT_TRUE(reader.m_levelMeter == written.m_levelMeter);
  }
  TRecordConfig other;
  // A difference inside the nested meter has to reach the outer Compare and the copy constructor.
  other.m_levelMeter.m_scaleLow = -70;
  EXPECT_EQ(TRecordConfig().Compare(other), 1);
  TRecordConfig const copy(other);
  EXPECT_EQ(copy.m_levelMeter.m_scaleLow, -70);
}
