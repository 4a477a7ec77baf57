/*
 * Round-trips the saved settings of the meter windows through an in-memory tagged stream and
 * checks what the readers make of missing, unknown and damaged values. RoundTrip writes one named
 * group with a callback, then opens the same group on the resulting bytes for a second callback.
 * The settings live in process-wide objects reached through accessor functions, so the tests put
 * back what they changed, or clear it, before they end. Between writing and reading, the callbacks
 * put other values into those objects, so that a match afterwards comes from the stream and not
 * from what was there before.
 */
#include "source/meters/MeterWindowSettings.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Writes one group with the callback, reads it back with the reader.
template<class W, class R> void RoundTrip(EStreamMode mode, char const* group, W write, R read)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    // The inner block ends the group before the bytes are taken. With the group still open, the
    // stream would be cut off in the middle of it.
    TTaggedOutputStream::TScopedGroup const scoped(out, group);
    write(out);
  }
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const scoped(in, group);
  read(in);
}

} // namespace

TEST(MetersSetting, ReadsBackTheNamesAndIgnoresUnknownTags)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    // The set names the one window that counts as recently closed; the writer turns it into tags.
    RecentlyClosedMeters() = {"LevelMeterWindow"};
    RoundTrip(
        mode, "Meters",
        [](TTaggedOutputStream& out)
        {
          WriteMetersSetting(out);
          // Two tags beyond what the writer gives: a name that is no meter window, set to true,
          // and a known window set to false. Neither may end up in the set.
          out.SetValue(true, "NoSuchWindow");
          out.SetValue(false, "WavescopeWindow");
        },
        [](TTaggedInputStream& in)
        {
          // The reader has to replace the set, not add to it: "Stale" must be gone afterwards.
          RecentlyClosedMeters() = {"Stale"};
          ReadMetersSetting(in);
        });
    EXPECT_EQ(RecentlyClosedMeters(), QSet<QByteArray>{"LevelMeterWindow"});
  }
  EXPECT_EQ(MeterWindowNames().size(), 9);
  RecentlyClosedMeters().clear();
}

TEST(LevelMeterSetting, TextsAndTheFrameFlagAreWrittenBackUnchanged)
{
  // A reference to the process-wide setting, so the reads inside the callbacks show up in s. The
  // copy in the next line is what the last line restores.
  TLevelMeterSetting& s = LevelMeterSetting();
  TLevelMeterSetting const saved = s;
  RoundTrip(
      ETaggedMode, "LevelMeter",
      [](TTaggedOutputStream& out)
      {
        // The first pass writes the tags by hand, with the index as the third argument. This ties
        // the reader to the tag names themselves; a writer and reader that had changed together
        // would still agree with each other.
        for (int i = 0; i < 5; ++i)
          out.SetValue(QStringLiteral("text %1").arg(i), "levelMeter", i);
        out.SetValue(true, "HideFrame");
        out.SetBinary("abc", 3, "geo", 1);
      },
      [](TTaggedInputStream& in) { ReadLevelMeterSetting(in); });
  EXPECT_EQ(s.texts[4], "text 4");
  EXPECT_TRUE(s.hideFrame);
  EXPECT_EQ(s.geometries[1], QByteArray("abc"));
  // The second pass starts from what was read, lets the writer store it, and compares the result
  // with this copy.
  TLevelMeterSetting const first = s;
  RoundTrip(
      ETaggedMode, "LevelMeter", [](TTaggedOutputStream& out) { WriteLevelMeterSetting(out); },
      [](TTaggedInputStream& in)
      {
        // Back to the defaults before reading, otherwise the values just written would still be
        // there and the comparison would prove nothing.
        LevelMeterSetting() = TLevelMeterSetting();
        ReadLevelMeterSetting(in);
      });
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(s.texts[i], first.texts[i]);
  EXPECT_EQ(s.hideFrame, first.hideFrame);
  EXPECT_EQ(s.geometries[1], first.geometries[1]);
  s = saved;
}

TEST(SpectroscopeSetting, RangesFlagAndGeometriesReadBackInEitherMode)
{
  TSpectroscopeSetting& s = SpectroscopeSetting();
  TSpectroscopeSetting const saved = s;
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    s.hideFrame = true;
    s.play = {-90, -20};
    s.record = {-96, -10};
    s.geometries[0] = "one";
    // A leading zero byte needs the explicit length of 4: built from the bare literal, the array
    // would end at the zero and be empty. The case shows that geometries travel as binary, in the
    // XML form too.
    s.geometries[1] = QByteArray("\0two", 4);
    RoundTrip(
        mode, "Spectroscope", [](TTaggedOutputStream& out) { WriteSpectroscopeSetting(out); },
        [](TTaggedInputStream& in)
        {
          SpectroscopeSetting() = TSpectroscopeSetting();
          ReadSpectroscopeSetting(in);
        });
    EXPECT_TRUE(s.hideFrame);
    EXPECT_EQ(s.play, (TSpectroscopeRange{-90, -20}));
    EXPECT_EQ(s.record, (TSpectroscopeRange{-96, -10}));
    EXPECT_EQ(s.geometries[0], QByteArray("one"));
    EXPECT_EQ(s.geometries[1], QByteArray("\0two", 4));
  }
  s = saved;
}

TEST(SpectroscopeSetting, DamagedRangesAreLimitedOrGiveTheDefaults)
{
  struct TCase
  {
    // A false flag leaves the tag out of the stream; the number in that row is then not used for
    // the reading.
    bool writeMin, writeMax;
    int min, max;
    TSpectroscopeRange expected;
  };
  TCase const cases[] = {
      {true, true, -50, -20, {-50, -20}},        {true, true, -20, -50, {-70, -10}}, // reversed
      {true, true, -40, -40, {-70, -10}},                                            // empty
      {true, true, INT32_MIN, -10, {-144, -10}},                                     // limited below
      {true, true, -200, 2147483647, {-144, 0}},                                     // limited at both ends
      {true, true, 5, 10, {-70, -10}},   // both above 0 dB: empty once limited
      {false, true, 0, -30, {-70, -30}}, // a missing tag takes its default
      {true, false, -5, 0, {-70, -10}},  // -5 above the default high end
  };
  TSpectroscopeSetting& s = SpectroscopeSetting();
  TSpectroscopeSetting const saved = s;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.max);
    RoundTrip(
        ETaggedMode, "Spectroscope",
        [&c](TTaggedOutputStream& out)
        {
          // The group is nested in "Spectroscope", and no "playOptions" group is written beside
          // it.
          TTaggedOutputStream::TScopedGroup const group(out, "recordOptions");
          if (c.writeMin)
            out.SetValue(c.min, "min");
          if (c.writeMax)
            out.SetValue(c.max, "max");
        },
        [](TTaggedInputStream& in)
        {
          // Values that occur in no expected result, so a range the reader failed to set would be
          // noticed. For the reversed row -20 to -50, for example, the result must be -70 to -10
          // and not -33 to -3.
          SpectroscopeSetting().record = {-33, -3};
          SpectroscopeSetting().play = {-44, -4};
          ReadSpectroscopeSetting(in);
        });
    EXPECT_EQ(s.record, c.expected);
    EXPECT_EQ(s.play, (TSpectroscopeRange{-44, -4})) << "no playOptions group: kept";
  }
  s = saved;
}
