#include "source/transport/TransportPlaySettings.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/transport/PlaybackRequests.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
QByteArray Stream(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "Transport", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "Transport");
    write(out);
  }
  return out.GetAsByteArray();
}

TTransportSettings Read(EStreamMode mode, QByteArray const& bytes)
{
  TTransportSettings settings;
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const group(in, "Transport");
  RestoreTransportSettings(in, settings);
  return settings;
}
} // namespace

class TransportSettingsTest : public testing::TestWithParam<EStreamMode>
{
};

TEST_P(TransportSettingsTest, SettingsAndConfigurationsComeBackAsWritten)
{
  TTransportSettings written;
  written.averagePreRoll = 1500;
  written.longPostRoll = 20000;
  written.showPlaybackAnchor = false;
  written.showTransportExtension = true;
  written.waveConfig = TTransportConfig{96, true, 4, true, 3, true, false};
  written.montageConfig = TTransportConfig{384, false, 8, false, 0, false, true};
  TTransportSettings const read = Read(
      GetParam(), Stream(GetParam(), [&](TTaggedOutputStream& out) { SaveTransportSettings(out, written); }));
  // The XML form reads a dash in a key as the start of an entry index: its roll times stay defaults.
  bool const tagged = GetParam() == ETaggedMode;
  EXPECT_EQ(tagged ? 1500 : 3000, read.averagePreRoll);
  EXPECT_EQ(tagged ? 20000 : 10000, read.longPostRoll);
  EXPECT_EQ(1000, read.shortPreRoll);
  EXPECT_FALSE(read.showPlaybackAnchor);
  EXPECT_TRUE(read.showTransportExtension);
  EXPECT_TRUE(read.waveConfig == written.waveConfig);
  EXPECT_TRUE(read.montageConfig == written.montageConfig);
}

TEST_P(TransportSettingsTest, ValuesOutsideTheirListsReadAsDefaults)
{
  struct TCase
  {
    int anchor;
    int range;
    int loops;
    int preRoll;
    bool kept;
  };
  for (TCase const c :
       {TCase{0, 0, 0, 0, true}, TCase{12, 2, 2, 600000, true}, TCase{512, 8, 5, 3000, true},
        TCase{13, 0, 0, 3000, false}, TCase{0, 3, 0, 3000, false}, TCase{0, 0, 1, 3000, false},
        TCase{0, 0, 6, -1, false}, TCase{-64, 16, -2, 600001, false}})
  {
    QByteArray const bytes =
        Stream(GetParam(),
               [&](TTaggedOutputStream& out)
               {
                 out.SetValue(c.preRoll, "Average-PreRoll");
                 TTaggedOutputStream::TScopedGroup const group(out, "transportConfigWave");
                 out.SetValue(c.anchor, "nan");
                 out.SetValue(c.range, "ran");
                 out.SetValue(c.loops, "nlo");
               });
    TTransportSettings const read = Read(GetParam(), bytes);
    TTransportConfig const defaults;
    if (c.kept)
    {
      EXPECT_EQ(c.anchor, read.waveConfig.anchorKind);
      EXPECT_EQ(c.range, read.waveConfig.rangeKind);
      EXPECT_EQ(c.loops, read.waveConfig.loopCount);
      EXPECT_EQ(GetParam() == ETaggedMode ? c.preRoll : 3000, read.averagePreRoll);
    }
    else
    {
      // What is out of its list comes back as the default; the rest as written.
      EXPECT_EQ(c.anchor == 13 || c.anchor == -64 ? defaults.anchorKind : c.anchor,
                read.waveConfig.anchorKind);
      EXPECT_EQ(c.range == 3 || c.range == 16 ? defaults.rangeKind : c.range, read.waveConfig.rangeKind);
      EXPECT_EQ(c.loops == 1 || c.loops == 6 || c.loops == -2 ? defaults.loopCount : c.loops,
                read.waveConfig.loopCount);
      EXPECT_EQ(3000, read.averagePreRoll);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, TransportSettingsTest, testing::Values(ETaggedMode, EXmlMode));

TEST(TransportSettingsTest, RollTimesInFramesOfTheRate)
{
  TTransportSettings const saved = GetTransportSettings();
  double seconds = 0;
  EXPECT_EQ(144000, GetPreRollFrames(48000, &seconds));
  EXPECT_DOUBLE_EQ(3.0, seconds);
  GetTransportSettings().averagePostRoll = 1500;
  EXPECT_EQ(66150, GetPostRollFrames(44100, &seconds));
  EXPECT_DOUBLE_EQ(1.5, seconds);
  GetTransportSettings() = saved;
}
