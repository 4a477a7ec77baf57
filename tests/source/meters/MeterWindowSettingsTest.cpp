#include "source/meters/MeterWindowSettings.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
// Writes one group with the callback, reads it back with the reader.
template<class W, class R> void RoundTrip(EStreamMode mode, char const* group, W write, R read)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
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
    RecentlyClosedMeters() = {"LevelMeterWindow"};
    RoundTrip(
        mode, "Meters",
        [](TTaggedOutputStream& out)
        {
          WriteMetersSetting(out);
          out.SetValue(true, "NoSuchWindow");
          out.SetValue(false, "WavescopeWindow");
        },
        [](TTaggedInputStream& in)
        {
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
  TLevelMeterSetting& s = LevelMeterSetting();
  TLevelMeterSetting const saved = s;
  RoundTrip(
      ETaggedMode, "LevelMeter",
      [](TTaggedOutputStream& out)
      {
        for (int i = 0; i < 5; ++i)
          out.SetValue(QStringLiteral("text %1").arg(i), "levelMeter", i);
        out.SetValue(true, "HideFrame");
        out.SetBinary("abc", 3, "geo", 1);
      },
      [](TTaggedInputStream& in) { ReadLevelMeterSetting(in); });
  EXPECT_EQ(s.texts[4], "text 4");
  EXPECT_TRUE(s.hideFrame);
  EXPECT_EQ(s.geometries[1], QByteArray("abc"));
  TLevelMeterSetting const first = s;
  RoundTrip(
      ETaggedMode, "LevelMeter", [](TTaggedOutputStream& out) { WriteLevelMeterSetting(out); },
      [](TTaggedInputStream& in)
      {
        LevelMeterSetting() = TLevelMeterSetting();
        ReadLevelMeterSetting(in);
      });
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(s.texts[i], first.texts[i]);
  EXPECT_EQ(s.hideFrame, first.hideFrame);
  EXPECT_EQ(s.geometries[1], first.geometries[1]);
  s = saved;
}
