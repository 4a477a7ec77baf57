// TTimeMetrics: the sample rate, time-code frame rate, display options and tempo with which sample
// positions become times and back; TMusicMetrics: tempo and time signature for bars, beats and ticks.
// Plain values, copied freely; one thread at a time per object. Positions are sample frames.
#pragma once

#pragma GCC visibility push(default)

class TTaggedInputStream;
class TTaggedOutputStream;

class TMusicMetrics
{
public:
  TMusicMetrics() = default;

  bool operator==(TMusicMetrics const& other) const;
  bool operator!=(TMusicMetrics const& other) const { return !(*this == other); }

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // Absent values keep their current ones; false when the section is missing.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  // Seconds of a musical length at the given tempo instead of the stored one.
  double TempoToTime(double tempo, int bars, int beats, int ticks) const;
  double TimeToTempo(double tempo, int bars, int beats, int ticks) const;
  // Seconds of a musical length at the stored tempo.
  double BarsToSeconds(int bars, int beats, int ticks) const;
  // Bars, beats and ticks (from 0) of a time; each stored where its pointer is given. Returns ticks.
  int TimeToBars(double seconds, int* bars, int* beats, int* ticks) const;

  // (ticks per quarter x 4) / beat unit.
  double GetTicksPerBeat() const;

  double m_tempo = 120.0; // quarter notes per minute
  int m_ticksPerQuarter = 480;
  int m_beatsPerBar = 4;
  int m_beatUnit = 4; // note value of one beat: 4 quarter, 8 eighth
};

class TTimeMetrics
{
public:
  TTimeMetrics() = default;
  explicit TTimeMetrics(int sampleRate) : m_sampleRate(sampleRate) {}

  bool operator==(TTimeMetrics const& other) const;
  bool operator!=(TTimeMetrics const& other) const { return !(*this == other); }

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, with nothing changed, when the section is missing.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  int FramesToHours(long long frames) const; // truncated
  int FramesToMin(long long frames) const;   // total minutes, truncated
  int FramesToSec(long long frames) const;   // truncated
  int FramesToMs(long long frames) const;    // rounded
  long long MsToFrames(int ms) const;        // rounded
  long long SecToFrames(int seconds) const;  // at the sample rate truncated to an integer

  enum EOptions : int
  {
    EDropFrame2997 = 0x1 // drop-frame counting of 29.97 frames-per-second time codes
  };

  double m_sampleRate = 44100.0;
  double m_framesPerSecond = 25.0; // time-code frame rate
  int m_options = 0;
  TMusicMetrics m_music;
};

// Frames and times at an integer sample rate.
long long FramesFromMilliseconds(long long ms, int sampleRate); // rounded
long long FramesFromSeconds(long long seconds, int sampleRate);
double FramesToSeconds(long long frames, int sampleRate);
double FramesToMilliseconds(long long frames, int sampleRate);
int MillisecondsFromFrames32(int frames, int sampleRate); // truncated

// MIDI note numbers (69 sounds at the reference, e.g. 440 Hz) and frequencies.
double NoteToFrequency(int note, int cents, double reference);
// step 0-11 from C; step 9 of octave 3 sounds at the reference.
double NoteToFrequency(int step, int octave, int cents, double reference);
// The nearest note; cents from -49 to +50. A frequency of 0 or less counts as the reference.
void FrequencyToNote(double frequency, int* step, int* octave, int* cents, double reference);
void FrequencyToNote(double frequency, int* note, int* cents, double reference);

#pragma GCC visibility pop
