/*
 * Checks that WriteReplayGainFrames patches measured values into a finished tag in place.
 * PlaceholderTag builds a tag with fixed-width gain and peak texts, the function under test
 * overwrites them, and ReplayGainValues parses the result into a map by description. The tag's
 * length has to stay the same, and texts that do not have the placeholder's exact form must stay
 * as they are.
 */
#include "source/metadata/id3/Id3ReplayGain.h"

#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <gtest/gtest.h>

namespace
{
QByteArray PlaceholderTag(bool peak = true)
{
  TId3FrameMap frames;
  frames.insert("TXXX", BuildId3FrameBody("TXXX", "REPLAYGAIN_TRACK_GAIN", "+000.00 dB"));
  if (peak)
    frames.insert("TXXX", BuildId3FrameBody("TXXX", "REPLAYGAIN_TRACK_PEAK", "000.000000"));
  frames.insert("TIT2", BuildId3FrameBody("TIT2", "", "Title"));
  return WriteId3v2Frames(frames, {});
}

QMap<QString, QString> ReplayGainValues(QByteArray const& tag)
{
  QMap<QString, QString> values;
  TId3FrameMap const frames = ParseId3v2Frames(tag);
  // Entries with equal keys are adjacent in the map, so the walk ends at the first other id.
  for (auto it = frames.constFind("TXXX"); it != frames.constEnd() && it.key() == "TXXX"; ++it)
  {
    QString description;
    QString const value = DecodeId3FrameText(it.key(), it.value(), &description);
    values.insert(description, value);
  }
  return values;
}
} // namespace

TEST(Id3ReplayGainTest, GainAndPeakTexts)
{
  // The gain is -16.41 minus the loudness: -16.41 + 18 = +1.59. The peak is turned from decibels
  // into a factor, 10^(peak / 20): -6 gives 0.501187.
  struct
  {
    float loudness;
    float peak;
    char const* gain;
    char const* peakText;
  } const cases[] = {
      {-18.0f, 0.0f, "+1.59 dB", "1.000000"},
      {-16.41f, -1.0f, "0.00 dB", "0.891251"},
      {-10.0f, -6.0f, "-6.41 dB", "0.501187"},
  };
  for (auto const& c : cases)
  {
    QByteArray tag = PlaceholderTag();
    int const size = tag.size();
    EXPECT_TRUE(WriteReplayGainFrames(tag, c.loudness, c.peak));
    EXPECT_EQ(tag.size(), size);
    // "+1.59 dB" has 8 characters and the placeholder 10, so two zero bytes fill the gap. Readers
    // stop at the first zero, and no frame size needs changing.
    EXPECT_TRUE(
        tag.contains(QByteArray("REPLAYGAIN_TRACK_GAIN") + '\0' + QByteArray(c.gain).leftJustified(10, '\0')))
        << c.gain;
    auto const values = ReplayGainValues(tag);
    EXPECT_EQ(values.value("REPLAYGAIN_TRACK_GAIN"), QString::fromLatin1(c.gain));
    EXPECT_EQ(values.value("REPLAYGAIN_TRACK_PEAK"), QString::fromLatin1(c.peakText));
    EXPECT_EQ(TId3v2Tag(tag).knownFrames.value("TIT2"), BuildId3FrameBody("TIT2", "", "Title"));
  }
}

TEST(Id3ReplayGainTest, OnlyPlainPlaceholdersAreTouched)
{
  QByteArray gainOnly = PlaceholderTag(false);
  WriteReplayGainFrames(gainOnly, -18.0f, 0.0f);
  EXPECT_EQ(ReplayGainValues(gainOnly).value("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("+1.59 dB"));
  EXPECT_FALSE(ReplayGainValues(gainOnly).contains("REPLAYGAIN_TRACK_PEAK"));

  TId3FrameMap frames;
  // The accented letter turns this body into UTF-16, and the peak text below is one digit shorter
  // than the placeholder. Neither matches, so the tag must come back byte for byte.
  frames.insert("TXXX", BuildId3FrameBody("TXXX", QString::fromUtf8("REPLAYGAIN_TRACK_GAIN"),
                                          QString::fromUtf8("+000.00 dB\xC3\xA9")));
  frames.insert("TXXX", BuildId3FrameBody("TXXX", "REPLAYGAIN_TRACK_PEAK", "00.000000"));
  QByteArray const other = WriteId3v2Frames(frames, {});
  QByteArray patched = other;
  WriteReplayGainFrames(patched, -18.0f, 0.0f);
  EXPECT_EQ(patched, other);
  // Unmeasured values keep their placeholder.
  QByteArray unmeasured = PlaceholderTag();
  WriteReplayGainFrames(unmeasured, -1000.0f, -1000.0f);
  EXPECT_EQ(unmeasured, PlaceholderTag());
}
