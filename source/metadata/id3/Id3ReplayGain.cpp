/*
 * Formats the measured values and writes them over their placeholders, found by searching the raw
 * tag bytes rather than by parsing frames.
 */
#include "source/metadata/id3/Id3ReplayGain.h"

#include "core/text/LevelFormatting.h"
#include "core/text/NumberFormatting.h"
#include "source/documents/base/LevelUnits.h"

#include <QString>

namespace
{
constexpr float kNotMeasured = -1000.0f;

// Every occurrence of name, zero byte, placeholder gets the value in the placeholder's ten bytes.
void ReplaceValue(QByteArray& tag, char const* name, char const* placeholder, QString const& text)
{
  // Cut or zero-filled to exactly ten bytes, the length of both placeholders, so frame sizes stay
  // true.
  QByteArray value = text.toLatin1().left(10);
  value.append(QByteArray(10 - value.size(), '\0'));
  QByteArray const key = QByteArray(name) + '\0';
  // A name followed by a different value isn't matched.
  QByteArray const wanted = key + placeholder;
  int at = 0;
  while ((at = tag.indexOf(wanted, at)) >= 0)
  {
    tag.replace(at + key.size(), 10, value);
    at += wanted.size();
  }
}
} // namespace

bool WriteReplayGainFrames(QByteArray& tag, float loudness, float maxTruePeak)
{
  if (loudness != kNotMeasured)
  {
    // A loudness of -20 gives -16.41 + 20 = 3.59 dB.
    float const gain = float(ReplayGainReferenceOffset - double(loudness));
    ReplaceValue(tag, "REPLAYGAIN_TRACK_GAIN", "+000.00 dB", QStringFromAudioLevel(gain, 2, 0x1202, "-"));
  }
  if (maxTruePeak != kNotMeasured)
    ReplaceValue(tag, "REPLAYGAIN_TRACK_PEAK", "000.000000", QStringFromFloat(DbToGain(maxTruePeak), 0x1006));
  return true;
}
