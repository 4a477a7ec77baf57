// Display texts of audio levels (dB, LU, LUFS, percent, sample values), frequencies (Hz, note name,
// period as a time), file sizes, sample rates, bit rates, time signatures and MIDI note numbers.
// Stateless: callable from any thread. Buffers are the caller's; 64 units hold every text but one
// that carries a long invalid-value text.
#pragma once

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TString.h"

#include <QString>

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

// The kind argument of AudioLevelToString; tested in the order of the values.
enum EAudioLevelKind : int
{
  ELevelGainFactor = 0x1, // a linear factor shown in dB
  ELevelDecibels = 0x2,   // a value already in dB (or LU, LUFS)
  ELevelPercent = 0x4,    // a linear factor shown as a percentage
  ELevel8Bit = 0x8,       // a linear factor as a sample value of that resolution
  ELevel16Bit = 0x10,
  ELevel20Bit = 0x20,
  ELevel24Bit = 0x40,
  ELevelUnitLU = 0x100,  // " LU" instead of " dB"
  ELevelUnitLUFS = 0x200 // " LUFS" instead of " dB"
};

// Options: the FloatToString flags plus this one.
enum EAudioLevelOptions : int
{
  ELevelNoUnit = 0x2000
};

// The format argument of FrequencyToString; the time-format form bits (0x1 to 0x8) show the period.
enum EFrequencyFormat : int
{
  EFrequencyHz = 0x10,
  EFrequencyNote = 0x20
};

// Options of the note form.
enum EFrequencyNoteOptions : int
{
  ENoteCompact = 0x400,     // no spaces
  ENoteAlwaysCents = 0x1000 // cents shown also when 0
};

// Flags of the file-size texts.
enum EFileSizeFlags : int
{
  EFileSizeNoSpace = 0x400,
  EFileSizeAutoUnit = 0x800,   // B, kB, MB, GB or TB; with the decimal bits 0x000F and 0x1000
  EFileSizeKilobytes = 0x80000 // kilobytes rounded up
};

// invalidText (UTF-8, null for none) stands for a value that has no level.
template<class T>
CORE_EXPORT void AudioLevelToString(double value, T* out, int kind, int options, char const* invalidText);
TString<char> AStringFromAudioLevel(double value, int kind, int options, char const* invalidText);
TString<char16_t> WStringFromAudioLevel(double value, int kind, int options, char const* invalidText);
QString QStringFromAudioLevel(double value, int kind, int options, char const* invalidText);

// The metrics are read only by the period form (null: the default metrics); the reference is the
// frequency of A (note 69) in the note form.
template<class T>
CORE_EXPORT void FrequencyToString(double frequency, T* out, int format, TTimeMetrics const* metrics,
                                   int options, double reference);
TString<char> AStringFromFrequency(double frequency, int format, TTimeMetrics const* metrics, int options,
                                   double reference);
TString<char16_t> WStringFromFrequency(double frequency, int format, TTimeMetrics const* metrics, int options,
                                       double reference);
QString QStringFromFrequency(double frequency, int format, TTimeMetrics const* metrics, int options,
                             double reference);

// Returns the length written.
int FileSizeToString(long long bytes, char* out, int flags);
int FileSizeToString(long long bytes, char16_t* out, int flags);
TString<char> AStringFromFileSize(long long bytes, int flags);
TString<char16_t> WStringFromFileSize(long long bytes, int flags);
QString QStringFromFileSize(long long bytes, int flags);
// The 8-bit text read as Latin-1.
QString QFileSizeToString(long long bytes, int flags);

// "44 100 Hz".
TString<char> AStringFromSampleRate(int sampleRate);
TString<char16_t> WStringFromSampleRate(int sampleRate);
QString QStringFromSampleRate(int sampleRate);
// Bits per second as whole kbps: "320kbps".
TString<char> AStringFromBitRate(int bitsPerSecond);
TString<char16_t> WStringFromBitRate(int bitsPerSecond);
QString QStringFromBitRate(int bitsPerSecond);

// "4/4".
QString StringFromTimeSignature(TMusicMetrics const& metrics);

// How one MIDI note number (0-127) is written; values other than 1-4 write the decimal number.
enum EMidiNoteFormat : int
{
  EMidiNoteNumber = 0,
  EMidiNoteThreeDigits = 1,
  EMidiNoteNameFromCMinus2 = 2, // note 60 is C3
  EMidiNoteNameFromCMinus1 = 3, // note 60 is C4
  EMidiNoteNameFromC0 = 4       // note 60 is C5
};

// The note is clamped to 0-127 first.
TString<char> AStringFromMidiNote(int note, EMidiNoteFormat format);
QString QStringFromMidiNote(int note, EMidiNoteFormat format);

#pragma GCC visibility pop
