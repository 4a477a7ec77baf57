/*
 * Converts between sample frames, clock time, musical positions and note pitches. Musical
 * positions are first reduced to ticks, which tempo and ticks per quarter then turn into seconds;
 * pitches go through a logarithmic scale of 1200 cents to the octave. The two metrics classes also
 * save and restore themselves as tagged groups, the musical one nested in the other. Rates, tempos
 * and units are used as divisors unchecked, so callers must supply non-zero ones.
 */
#include "core/runtime/TTimeMetrics.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/NumericUtilities.h"

#include <climits>
#include <cmath>

namespace
{
int FloorToInt(double x)
{
  return TruncateToInt(std::floor(x));
}

// Quotient and remainder of a note or step by the octave, as the note formulas count them.
int OctaveSteps(int note)
{
  int const q = note / 12;
  int m = note - 12 * q;
  if (m < 0)
    m += 12;
  return 12 * q + m;
}

// Steps of a frequency from the reference: the semitone s and the cents; d = s + 9 counts from C.
void FindNote(double frequency, double reference, int* d, int* cents)
{
  double c = 0;
  if (frequency > 0)
  {
    // Cents above the reference: 880 against 440 gives 1200, one octave. A frequency of 0 or less
    // skips this and is reported as the reference note itself.
    c = RoundToClosestInteger(1200.0 * std::log(frequency / reference) / std::log(2.0));
    // A reference of 0 or below makes the logarithm infinite or NaN, which could not be converted
    // to an integer below.
    if (!std::isfinite(c))
      c = 0;
  }
  // The nearest semitone is split off, so the rest may be negative: 130 cents give s = 1 and e =
  // 30, while 170 give s = 2 and e = -30.
  int const s = RoundToClosestInteger32(c / 100.0);
  int const e = TruncateToInt(c - 100.0 * s);
  // Exactly half-way: one semitone lower and +50 cents rather than -50.
  if (e == -50)
  {
    *d = s + 8;
    *cents = 50;
  }
  else
  {
    *d = s + 9;
    *cents = e;
  }
}
} // namespace

// TMusicMetrics

bool TMusicMetrics::operator==(TMusicMetrics const& other) const
{
  return m_tempo == other.m_tempo && m_ticksPerQuarter == other.m_ticksPerQuarter &&
         m_beatsPerBar == other.m_beatsPerBar && m_beatUnit == other.m_beatUnit;
}

void TMusicMetrics::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(m_tempo, "tp", 0);
  stream.SetValue(m_ticksPerQuarter, "ti", 0);
  stream.SetValue(m_beatsPerBar, "bm", 0);
  stream.SetValue(m_beatUnit, "bw", 0);
}

bool TMusicMetrics::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_tempo = stream.GetValue(m_tempo, "tp", 0);
  m_ticksPerQuarter = stream.GetValue(m_ticksPerQuarter, "ti", 0);
  m_beatsPerBar = stream.GetValue(m_beatsPerBar, "bm", 0);
  m_beatUnit = stream.GetValue(m_beatUnit, "bw", 0);
  return true;
}

double TMusicMetrics::GetTicksPerBeat() const
{
  // Four quarters make a whole note, which the beat unit divides: 480 ticks per quarter and unit 8
  // give 240 ticks per beat.
  return (m_ticksPerQuarter * 4.0) / m_beatUnit;
}

double TMusicMetrics::TempoToTime(double tempo, int bars, int beats, int ticks) const
{
  double const tpb = GetTicksPerBeat();
  // The tempo counts quarters per minute whatever the beat unit. One 4/4 bar at 480 ticks per
  // quarter and tempo 120 is 1920 * 60 / (480 * 120) = 2 seconds.
  return (ticks + beats * tpb + bars * (m_beatsPerBar * tpb)) * 60.0 / (m_ticksPerQuarter * tempo);
}

double TMusicMetrics::TimeToTempo(double tempo, int bars, int beats, int ticks) const
{
  // Tempo and duration can change places in the formula, so passing the seconds as tempo returns
  // the tempo: that same bar lasting 2 seconds gives 115200 / (480 * 2) = 120.
  return TempoToTime(tempo, bars, beats, ticks);
}

double TMusicMetrics::BarsToSeconds(int bars, int beats, int ticks) const
{
  double const tpb = GetTicksPerBeat();
  return (ticks + beats * tpb + bars * (m_beatsPerBar * tpb)) / m_ticksPerQuarter / m_tempo * 60.0;
}

int TMusicMetrics::TimeToBars(double seconds, int* bars, int* beats, int* ticks) const
{
  double const tpb = GetTicksPerBeat();
  double const barTicks = m_beatsPerBar * tpb;
  // Rounding to whole ticks first keeps a tiny floating-point error from pushing a time on a bar
  // line into the bar before. In 4/4 at tempo 120 and 480 ticks per quarter, 2.5 seconds are 2400
  // ticks: bar 1, beat 1, tick 0.
  double t = RoundToClosestInteger(seconds * (m_ticksPerQuarter * m_tempo / 60.0));
  // Flooring keeps beat and tick from going negative before time 0: -480 ticks are bar -1 with
  // 1440 ticks left, which is beat 3.
  int const bar = FloorToInt(t / barTicks);
  t -= bar * barTicks;
  int const beat = FloorToInt(t / tpb);
  int const tick = TruncateToInt(RoundToClosestInteger(t - beat * tpb));
  if (bars)
    *bars = bar;
  if (beats)
    *beats = beat;
  if (ticks)
    *ticks = tick;
  return tick;
}

// TTimeMetrics

bool TTimeMetrics::operator==(TTimeMetrics const& other) const
{
  return m_sampleRate == other.m_sampleRate && m_framesPerSecond == other.m_framesPerSecond &&
         m_options == other.m_options && m_music == other.m_music;
}

void TTimeMetrics::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(m_sampleRate, "sr", 0);
  stream.SetValue(m_framesPerSecond, "fs", 0);
  stream.SetValue(m_options, "opt", 0);
  m_music.WriteState(stream, 0, "tm", 0);
}

bool TTimeMetrics::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  // A missing sample rate becomes 44100 whatever the object held before, while missing options
  // keep their present value.
  m_sampleRate = stream.GetValue(44100.0, "sr", 0);
  // Sections written without a frame rate were counted at 30 frames per second; every section
  // written here carries "fs", so the constructor's 25 never meets this default.
  m_framesPerSecond = stream.GetValue(30.0, "fs", 0);
  m_options = stream.GetValue(m_options, "opt", 0);
  // The result is ignored: without a "tm" group the musical settings stay as they are and the
  // restore still succeeds.
  m_music.RestoreState(stream, 0, "tm", 0);
  return true;
}

int TTimeMetrics::FramesToHours(long long frames) const
{
  return TruncateToInt(frames / (m_sampleRate * 3600.0));
}

// Counts the whole minutes since frame 0, not those within the hour, so an hour and a half gives
// 90.
int TTimeMetrics::FramesToMin(long long frames) const
{
  return TruncateToInt(frames / (m_sampleRate * 60.0));
}

int TTimeMetrics::FramesToSec(long long frames) const
{
  return TruncateToInt(frames / m_sampleRate);
}

int TTimeMetrics::FramesToMs(long long frames) const
{
  return RoundToClosestInteger32(frames * 1000.0 / m_sampleRate);
}

long long TTimeMetrics::MsToFrames(int ms) const
{
  return RoundToClosestInteger64(ms * m_sampleRate * 0.001);
}

long long TTimeMetrics::SecToFrames(int seconds) const
{
  // The rate is cut to a whole number first, so the product is exact integer arithmetic.
  return static_cast<long long>(seconds) * TruncateToInt(m_sampleRate);
}

// Free conversions

long long FramesFromMilliseconds(long long ms, int sampleRate)
{
  return RoundToClosestInteger64(static_cast<double>(sampleRate) * static_cast<double>(ms) * 0.001);
}

long long FramesFromSeconds(long long seconds, int sampleRate)
{
  return seconds * sampleRate;
}

double FramesToSeconds(long long frames, int sampleRate)
{
  return static_cast<double>(frames) / sampleRate;
}

double FramesToMilliseconds(long long frames, int sampleRate)
{
  return static_cast<double>(frames) * 1000.0 / sampleRate;
}

int MillisecondsFromFrames32(int frames, int sampleRate)
{
  // Truncates where FramesToMs rounds: 80 frames at 44100 are 1.81 ms and give 1 here, 2 there.
  return TruncateToInt(frames * 1000.0 / sampleRate);
}

double NoteToFrequency(int note, int cents, double reference)
{
  // Note 69 sounds at the reference itself. Note 60 lies 9 semitones lower, about 261.6 for a
  // reference of 440.
  double const s = OctaveSteps(note) - 69 + cents / 100.0;
  return reference * std::pow(2.0, s / 12.0);
}

double NoteToFrequency(int step, int octave, int cents, double reference)
{
  // Step 9 of octave 3 is the reference: 36 - 45 + 9 = 0.
  double const s = 12.0 * octave - 45 + OctaveSteps(step) + cents / 100.0;
  return reference * std::pow(2.0, s / 12.0);
}

void FrequencyToNote(double frequency, int* step, int* octave, int* cents, double reference)
{
  int d, c;
  FindNote(frequency, reference, &d, &c);
  // The remainder takes the sign of d, so it is folded into 0 to 11. For d = -1 the step is 11,
  // and flooring -1 / 12 gives octave 2.
  int s = d % 12;
  if (s < 0)
    s += 12;
  if (step)
    *step = s;
  if (octave)
    *octave = FloorToInt(d / 12.0) + 3;
  if (cents)
    *cents = c;
}

// Unlike cents, note is written without a test and must not be null. The reference has d = 9 and
// so gives note 69, matching NoteToFrequency.
void FrequencyToNote(double frequency, int* note, int* cents, double reference)
{
  int d, c;
  FindNote(frequency, reference, &d, &c);
  *note = d + 60;
  if (cents)
    *cents = c;
}
