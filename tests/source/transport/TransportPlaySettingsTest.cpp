/*
 * Checks that the transport settings survive a stream in both forms, that illegal numbers fall
 * back to defaults, and that roll times turn into frames. Stream wraps what a test writes in a
 * "Transport" group, and Read opens the same group and restores into fresh settings, so the two
 * must agree on that name. The last test works on the program-wide settings instead and puts them
 * back when it is done.
 */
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
    // The inner block ends the group before the bytes are taken; without it the group would still
    // be open at GetAsByteArray.
    TTaggedOutputStream::TScopedGroup const group(out, "Transport");
    write(out);
  }
  return out.GetAsByteArray();
}

TTransportSettings Read(EStreamMode mode, QByteArray const& bytes)
{
  // Fresh settings, so a value the stream lacks shows up as its default. The group is declared
  // after the stream and is therefore closed before the stream goes away.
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
  auto config = [](int anchors, bool wrap, int range, bool loop, int loops, bool back, bool backRange)
  {
    TTransportConfig c;
    c.anchorKind = anchors;
    c.wrapAnchors = wrap;
    c.rangeKind = range;
    c.loop = loop;
    c.loopCount = loops;
    c.returnAfterPlay = back;
    c.returnAfterRange = backRange;
    return c;
  };
  // The two configurations differ in every argument, so mixing up the wave and montage groups
  // could not go unnoticed.
  written.waveConfig = config(96, true, 4, true, 3, true, false);
  written.montageConfig = config(384, false, 8, false, 0, false, true);
  TTransportSettings const read = Read(
      GetParam(), Stream(GetParam(), [&](TTaggedOutputStream& out) { SaveTransportSettings(out, written); }));
  EXPECT_EQ(1500, read.averagePreRoll);
  EXPECT_EQ(20000, read.longPostRoll);
  // Never changed above, so it has to come back as its default.
  EXPECT_EQ(1000, read.shortPreRoll);
  EXPECT_FALSE(read.showPlaybackAnchor);
  EXPECT_TRUE(read.showTransportExtension);
  EXPECT_TRUE(read.waveConfig == written.waveConfig);
  EXPECT_TRUE(read.montageConfig == written.montageConfig);
}

TEST_P(TransportSettingsTest, ValuesOutsideTheirListsReadAsDefaults)
{
  struct TValues
  {
    int anchor;
    int range;
    int loops;
    int preRoll;
  };
  // Written, then what comes back: anchors 0, 12, 16, 32, 64, 96, 128, 256, 384, 512; ranges 0, 2, 4,
  // 8; loops 0, 2 to 5; pre-rolls 0 to 600000 ms; the defaults 0, 0, 0 and 3000.
  struct TCase
  {
    TValues written;
    TValues read;
  };
  // The fields are judged one by one: in {96, 0, 6, -1} the anchor 96 is legal and stays, while 6
  // loops and -1 ms fall back to 0 and 3000. A pre-roll of 0 is legal and does not turn into 3000,
  // and 600001 is the first value past the upper end.
  TCase const cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{12, 2, 2, 600000}, {12, 2, 2, 600000}},
      {{512, 8, 5, 3000}, {512, 8, 5, 3000}},
      {{384, 4, 3, 1}, {384, 4, 3, 1}},
      {{13, 0, 0, 3000}, {0, 0, 0, 3000}},
      {{0, 3, 0, 3000}, {0, 0, 0, 3000}},
      {{0, 0, 1, 3000}, {0, 0, 0, 3000}},
      {{96, 0, 6, -1}, {96, 0, 0, 3000}},
      {{-64, 16, -2, 600001}, {0, 0, 0, 3000}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.written.anchor << " " << c.written.range << " " << c.written.loops
                                    << " " << c.written.preRoll);
    QByteArray const bytes =
        Stream(GetParam(),
               [&](TTaggedOutputStream& out)
               {
                 // Written before the inner group opens, because the pre-roll belongs directly to
                 // "Transport" and the three short tags to the wave configuration.
                 out.SetValue(c.written.preRoll, "Average-PreRoll");
                 TTaggedOutputStream::TScopedGroup const group(out, "transportConfigWave");
                 out.SetValue(c.written.anchor, "nan");
                 out.SetValue(c.written.range, "ran");
                 out.SetValue(c.written.loops, "nlo");
               });
    TTransportSettings const read = Read(GetParam(), bytes);
    EXPECT_EQ(c.read.anchor, read.waveConfig.anchorKind);
    EXPECT_EQ(c.read.range, read.waveConfig.rangeKind);
    EXPECT_EQ(c.read.loops, read.waveConfig.loopCount);
    EXPECT_EQ(c.read.preRoll, read.averagePreRoll);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, TransportSettingsTest, testing::Values(ETaggedMode, EXmlMode));

TEST(TransportSettingsTest, RollTimesInFramesOfTheRate)
{
  // A copy, since GetTransportSettings hands out the shared object itself and the assignment below
  // changes it for the whole program.
  TTransportSettings const saved = GetTransportSettings();
  double seconds = 0;
  // The default pre-roll is 3000 ms, and 3000 * 48000 / 1000 gives 144000 frames. For the
  // post-roll below, 1500 * 44100 / 1000 gives 66150.
  EXPECT_EQ(144000, GetPreRollFrames(48000, &seconds));
  EXPECT_DOUBLE_EQ(3.0, seconds);
  GetTransportSettings().averagePostRoll = 1500;
  EXPECT_EQ(66150, GetPostRollFrames(44100, &seconds));
  EXPECT_DOUBLE_EQ(1.5, seconds);
  // The checks above are expectations, which do not leave the test, so a failed one still reaches
  // this restore.
  GetTransportSettings() = saved;
}
