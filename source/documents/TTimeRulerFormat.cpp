/*
 * Turns frame positions and lengths into ruler text, and stores the ruler's format and style. A
 * format holds the time format, an origin offset and the metrics (rates, tempo, bar division) that
 * the conversion divides by, so loading filters the metrics field by field. Three global formats
 * hold the defaults for the two wave rulers and the montage ruler. A setting registered at the end
 * of the file loads and saves them through the same ReadState and WriteState.
 */
#include "source/documents/TTimeRulerFormat.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/ColorState.h"
#include "platform/ambrel/ModernStyleColors.h"

#include <cmath>

namespace
{
// One pair for bars: the first writes a position, the second a length. PositionToString uses
// timeFormat as it is, LengthToString swaps the first for the second, and AdjustBarsFormat chooses
// between them.
constexpr int kBarsPositionFormat = 0x400008;
constexpr int kBarsLengthFormat = 0x800008;

bool Positive(double value)
{
  // isfinite is needed for infinity, which would pass the comparison; NaN fails both tests.
  return std::isfinite(value) && value > 0;
}
} // namespace

// Tests the same six fields that ReadState filters. A new metrics field that something divides by
// belongs in both places.
bool AreRulerMetricsSound(TTimeMetrics const& m)
{
  return Positive(m.m_sampleRate) && Positive(m.m_framesPerSecond) && Positive(m.m_music.m_tempo) &&
         m.m_music.m_ticksPerQuarter > 0 && m.m_music.m_beatsPerBar > 0 && m.m_music.m_beatUnit > 0;
}

bool TTimeRulerFormat::operator==(TTimeRulerFormat const& other) const
{
  return originOffset == other.originOffset && unit == other.unit && timeFormat == other.timeFormat &&
         timecodeFormat == other.timecodeFormat && clockFormat == other.clockFormat &&
         metrics == other.metrics && bytesPerFrame == other.bytesPerFrame;
}

// The tags are the stored format: ReadState looks for the same ones, so renaming one here loses
// the values saved before.
void TTimeRulerFormat::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue((long long)originOffset, "Off");
  stream.SetValue(unit, "Uni");
  stream.SetValue(timeFormat, "Tim");
  stream.SetValue(clockFormat, "Clk");
  stream.SetValue(timecodeFormat, "tc");
  stream.SetValue(bytesPerFrame, "bpf");
  metrics.WriteState(stream, 0, "tm", 0);
}

bool TTimeRulerFormat::ReadState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  // Nothing has been changed yet, so the caller keeps its format when the group is missing.
  if (!group.Exists())
    return false;
  originOffset = stream.GetValue((long long)originOffset, "Off");
  unit = stream.GetValue(unit, "Uni");
  timeFormat = stream.GetValue(timeFormat, "Tim");
  clockFormat = stream.GetValue(clockFormat, "Clk");
  timecodeFormat = stream.GetValue(timecodeFormat, "tc");
  bytesPerFrame = stream.GetValue(bytesPerFrame, "bpf");
  // A field that cannot drive a ruler (a rate of 0 divides, a tempo of 0 never ends a tick loop)
  // keeps its current value.
  TTimeMetrics read = metrics;
  // Read into a copy so that a bad value never reaches metrics. Each field is judged alone: with a
  // stored tempo of 0 and 3 beats per bar, the old tempo stays and the 3 is taken. Only fields
  // copied below come through, so a new one needs its own line.
  if (read.RestoreState(stream, 0, "tm", 0))
  {
    if (Positive(read.m_sampleRate))
      metrics.m_sampleRate = read.m_sampleRate;
    if (Positive(read.m_framesPerSecond))
      metrics.m_framesPerSecond = read.m_framesPerSecond;
    // Taken over without a test, unlike the rates and counts around it.
    metrics.m_options = read.m_options;
    if (Positive(read.m_music.m_tempo))
      metrics.m_music.m_tempo = read.m_music.m_tempo;
    if (read.m_music.m_ticksPerQuarter > 0)
      metrics.m_music.m_ticksPerQuarter = read.m_music.m_ticksPerQuarter;
    if (read.m_music.m_beatsPerBar > 0)
      metrics.m_music.m_beatsPerBar = read.m_music.m_beatsPerBar;
    if (read.m_music.m_beatUnit > 0)
      metrics.m_music.m_beatUnit = read.m_music.m_beatUnit;
  }
  return true;
}

// With addOrigin the ruler's offset is added first: position 1000 with an offset of 500 is written
// as 1500. Sample counts get grouped digits on top of the caller's options.
QString TTimeRulerFormat::PositionToString(frame_t position, bool addOrigin, int options) const
{
  if (timeFormat & ETimeSamples)
    options |= ETimeOptGroupDigits;
  return QStringFromTime((long long)(addOrigin ? position + originOffset : position), timeFormat, metrics,
                         options);
}

// The origin offset never enters a length, as it would move both ends alike.
QString TTimeRulerFormat::LengthToString(frame_t length) const
{
  // Only the bars position format is swapped; other formats serve for positions and lengths alike.
  int const format = timeFormat == kBarsPositionFormat ? kBarsLengthFormat : timeFormat;
  int const options = (format & ETimeSamples) ? ETimeOptGroupDigits : 0;
  return QStringFromTime((long long)length, format, metrics, options);
}

// Makes the bars format fit the origin: with offset 0 positions use the position format, with any
// other offset the length format. True only when timeFormat changed, so a caller can tell whether
// the ruler needs an update. To be called again after a change of unit or originOffset.
bool TTimeRulerFormat::AdjustBarsFormat()
{
  // Other units keep the time format they have.
  if (unit != ERulerBars)
    return false;
  int const wanted = originOffset != 0 ? kBarsLengthFormat : kBarsPositionFormat;
  if (timeFormat == wanted)
    return false;
  timeFormat = wanted;
  return true;
}

// Members are initialized in the order of their declaration, so tickColor has to be declared
// before textColor, which copies it. The colour is read once, at construction; a later change of
// the style data does not reach an existing ruler style.
TTimeRulerStyle::TTimeRulerStyle()
    : tickColor(GetModernStyleData().Color(EStyleRulerText)), textColor(tickColor)
{
}

bool TTimeRulerStyle::operator==(TTimeRulerStyle const& other) const
{
  return flags == other.flags && font == other.font && rounding == other.rounding &&
         tickColor == other.tickColor && textColor == other.textColor && mode == other.mode;
}

void TTimeRulerStyle::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(flags, "fla");
  stream.SetValue(font, "fon");
  stream.SetValue(rounding, "rou");
  ::WriteState(tickColor, stream, "cti", 0);
  ::WriteState(textColor, stream, "ctx", 0);
  stream.SetValue(mode, "mod");
}

bool TTimeRulerStyle::ReadState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  // As with the format, a missing group leaves the style unchanged.
  if (!group.Exists())
    return false;
  // Each current value is handed in as the default, so the style should hold sensible values
  // before it is read.
  flags = stream.GetValue(flags, "fla");
  font = stream.GetValue(font, "fon");
  rounding = stream.GetValue(rounding, "rou");
  ::RestoreState(tickColor, stream, "cti", 0);
  ::RestoreState(textColor, stream, "ctx", 0);
  mode = stream.GetValue(mode, "mod");
  return true;
}

TTimeRulerFormat g_defWaveMainTimeRulerFormat;
TTimeRulerFormat g_defWaveAltTimeRulerFormat;
TTimeRulerFormat g_defMontageTimeRulerFormat;

// The results are ignored on purpose of the defaults: a format whose group is missing keeps its
// current values, and the others are still read.
void ReadTimeRulerFormatSetting(TTaggedInputStream& stream)
{
  g_defWaveMainTimeRulerFormat.ReadState(stream, "defWaveMainTimeRulerFormat", 0);
  g_defWaveAltTimeRulerFormat.ReadState(stream, "defWaveAltTimeRulerFormat", 0);
  g_defMontageTimeRulerFormat.ReadState(stream, "defMontageTimeRulerFormat", 0);
}

// The group names have to match those in ReadTimeRulerFormatSetting.
void WriteTimeRulerFormatSetting(TTaggedOutputStream& stream)
{
  g_defWaveMainTimeRulerFormat.WriteState(stream, "defWaveMainTimeRulerFormat", 0);
  g_defWaveAltTimeRulerFormat.WriteState(stream, "defWaveAltTimeRulerFormat", 0);
  g_defMontageTimeRulerFormat.WriteState(stream, "defMontageTimeRulerFormat", 0);
}

namespace
{
// Defined below the three formats because objects in one file are constructed in order: they exist
// before the setting that reads and writes them.
TAutoSetting s_timeRulerFormatSetting("TimeRulerFormat", &ReadTimeRulerFormatSetting,
                                      &WriteTimeRulerFormatSetting);
} // namespace
