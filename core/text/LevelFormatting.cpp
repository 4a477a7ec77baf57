/*
 * Builds short display texts for levels, frequencies, sizes, rates, time signatures and MIDI
 * notes, in 8-bit or UTF-16 units. The writers move a pointer p through the output buffer: a
 * number is written, p advances by its returned length, and the next piece overwrites the NUL left
 * there. The A, W and Q wrappers run such a writer on a local buffer and make a TString or QString
 * from the result. Nothing is kept between calls.
 */
#include "core/text/LevelFormatting.h"

#include "core/runtime/NumericUtilities.h"
#include "core/text/NumberFormatting.h"
#include "core/text/QStringUtilities.h"
#include "core/text/StringConversion.h"
#include "core/text/TimeFormatting.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// 2^-23: below this a gain factor is silence (about -138.5 dB).
constexpr double kSilentFactor = 1.1920928955078125e-7;
// The largest finite float, widened exactly to double, so a level stored as a float at that limit
// still satisfies the >= test in AudioLevelToString.
constexpr double kLargestFloat = 3.4028234663852886e38;
constexpr int kWorkUnits = 64;

// Widens byte by byte, so text must be plain ASCII. The result points at the NUL, not past it,
// which lets the next append continue in place.
template<class T> T* AppendAscii(T* p, char const* text)
{
  while (*text)
    *p++ = static_cast<T>(*text++);
  *p = 0;
  return p;
}

// The invalid-value text, converted from UTF-8 for the UTF-16 form.
char* AppendInvalid(char* p, char const* text)
{
  // Without a text the result is empty; the buffer is not left as it was.
  if (!text)
  {
    *p = 0;
    return p;
  }
  size_t const n = std::strlen(text);
  std::memcpy(p, text, n + 1);
  return p + n;
}

// UTF-8 sequences of 1 to 3 bytes become one UTF-16 unit and those of 4 bytes become two, so the
// result needs no more units than text has bytes. TLevelBuffer relies on this when it sizes both
// widths from strlen.
char16_t* AppendInvalid(char16_t* p, char const* text)
{
  *p = 0;
  if (!text || !*text)
    return p;
  TString<char16_t> const wide = ConvertFromUtf8(text);
  int const n = wide.GetLength();
  std::memcpy(p, wide.c_str(), (static_cast<size_t>(n) + 1) * sizeof(char16_t));
  return p + n;
}

// "-oo" in 8-bit text; the minus and infinity signs in UTF-16.
char* AppendSilence(char* p)
{
  return AppendAscii(p, "-oo");
}

char16_t* AppendSilence(char16_t* p)
{
  int const n = g_minusInfinite.size();
  std::memcpy(p, g_minusInfinite.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
  p += n;
  *p = 0;
  return p;
}

// Returns p untouched when the unit is switched off, so the text before it must already end with a
// NUL. LU wins if both unit bits are set.
template<class T> T* AppendLevelUnit(T* p, int kind, int options)
{
  if (options & ELevelNoUnit)
    return p;
  return AppendAscii(p, (kind & ELevelUnitLU) ? " LU" : (kind & ELevelUnitLUFS) ? " LUFS" : " dB");
}

int RoundToInt(double x)
{
  double const r = RoundToClosestInteger(x);
  // Only NaN differs from itself. It becomes 0 here, because both range tests below are false for
  // it and would let it reach the cast.
  if (!(r == r))
    return 0;
  // Clamped before the cast, since converting a double outside the int range is undefined: 3e9
  // gives 2147483647.
  if (r >= 2147483647.0)
    return 2147483647;
  if (r <= -2147483648.0)
    return -2147483647 - 1;
  return static_cast<int>(r);
}

QString TranslatedCents()
{
  // Looked up on every call, so a newly installed translator takes effect with the next text. The
  // three strings form the lookup key; changing one loses existing translations.
  return QCoreApplication::translate("QObject", "cents", "Music tone context");
}

// A translation is short; a longer one is cut so that every note text fits 64 units.
constexpr int kTranslationLimit = 40;

char* AppendTranslation(char* p, QString const& text)
{
  // The copied length must come from the returned array, because text.size() counts UTF-16 units,
  // not UTF-8 bytes.
  QByteArray const utf8 = GetLimitedUtf8(text, kTranslationLimit);
  std::memcpy(p, utf8.constData(), static_cast<size_t>(utf8.size()));
  p += utf8.size();
  *p = 0;
  return p;
}

char16_t* AppendTranslation(char16_t* p, QString const& text)
{
  // A text of 41 units is cut to 40, or to 39 if the last one kept would be a high surrogate whose
  // partner lies beyond the cut.
  int n = text.size() < kTranslationLimit ? text.size() : kTranslationLimit;
  // Never end between the two halves of a surrogate pair.
  if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
    --n;
  std::memcpy(p, text.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
  p += n;
  *p = 0;
  return p;
}

// Step 9, octave 3 and 5 cents give "A 3 / +5 cents", or "A3+5cents" with ENoteCompact, when the
// word is untranslated. The step indexes s_notes, which has entries 0 to 11.
template<class T> T* WriteNote(T* p, double frequency, int options, double reference)
{
  int step = 0, octave = 0, cents = 0;
  FrequencyToNote(frequency, &step, &octave, &cents, reference);
  bool const compact = (options & ENoteCompact) != 0;
  T const* name = TStaticNumbers<T>::s_notes[step];
  while (*name)
    *p++ = *name++;
  if (!compact)
    *p++ = ' ';
  p += IntToString(octave, p, 0, 0);
  // Zero cents are left out unless asked for, and then show as "0" without a plus, because
  // EIntPlusSign acts on positive values only.
  if (cents != 0 || (options & ENoteAlwaysCents))
  {
    if (!compact)
      p = AppendAscii(p, " / ");
    p += IntToString(cents, p, 0, EIntPlusSign);
    if (!compact)
      *p++ = ' ';
    p = AppendTranslation(p, TranslatedCents());
  }
  *p = 0;
  return p;
}

// EFileSizeKilobytes wins over EFileSizeAutoUnit; with neither, plain bytes are written. The
// returned length excludes the NUL.
template<class T> int WriteFileSize(long long bytes, T* out, int flags)
{
  T* p = out;
  char const* unit;
  if (flags & EFileSizeKilobytes)
  {
    // A started kilobyte counts in full: 1 byte gives "1 kB", 1025 bytes give "2 kB", and 0 stays
    // "0 kB".
    long long const k = static_cast<long long>(std::ceil(static_cast<double>(bytes) / 1024.0));
    p += Int64ToString(k, p, 0, EIntGroupDigits);
    unit = "kB";
  }
  else if (!(flags & EFileSizeAutoUnit))
  {
    p += FloatToString(static_cast<double>(bytes), p, 0x102);
    // This form returns before the spacing test, so it keeps its space even with EFileSizeNoSpace.
    p = AppendAscii(p, " bytes");
    return static_cast<int>(p - out);
  }
  else if (bytes < 1024)
  {
    // Negative sizes also come here, so they show as bytes whatever their magnitude. Zero is a
    // bare "0" without a unit.
    p += Int64ToString(bytes, p, 0, 0);
    if (bytes == 0)
      return static_cast<int>(p - out);
    unit = "B";
  }
  else
  {
    double const b = static_cast<double>(bytes);
    double value;
    // The unit follows from the exact byte count, before rounding: 1048575 is below 2^20, so with
    // one decimal it shows as "1024 kB", not "1 MB".
    if (bytes < (1LL << 20))
    {
      value = b / 1024.0;
      unit = "kB";
    }
    else if (bytes < (1LL << 30))
    {
      value = b / 1048576.0;
      unit = "MB";
    }
    else if (bytes < (1LL << 40))
    {
      value = b / 1073741824.0;
      unit = "GB";
    }
    else
    {
      value = b / 1099511627776.0;
      unit = "TB";
    }
    // Only the decimal bits pass, so that the file-size bits are not read as number flags.
    p += FloatToString(value, p, flags & (EFloatDecimalsMask | EFloatKeepTrailingZeros));
  }
  if (!(flags & EFileSizeNoSpace))
    *p++ = ' ';
  p = AppendAscii(p, unit);
  return static_cast<int>(p - out);
}

template<class T> int WriteSampleRate(int rate, T* out)
{
  T* p = out + IntToString(rate, out, 0, EIntGroupDigits);
  return static_cast<int>(AppendAscii(p, " Hz") - out);
}

// No space stands before the unit, unlike the sample rate; 320999 gives "320kbps".
template<class T> int WriteBitRate(int bitsPerSecond, T* out)
{
  // Truncated toward zero: the sign only shows from -1000 on.
  T* p = out + IntToString(bitsPerSecond / 1000, out, 0, EIntGroupDigits);
  return static_cast<int>(AppendAscii(p, "kbps") - out);
}

// Note 60 gets index 60, 72 or 84 in the three name formats. The name is entry index % 12 and the
// octave is index / 12 - 2, which gives C3, C4 and C5.
int WriteMidiNote(int note, EMidiNoteFormat format, char* out)
{
  // Clamping first keeps index at 0 or above; a negative remainder would select an entry before
  // the table.
  if (note < 0)
    note = 0;
  else if (note > 127)
    note = 127;
  int index;
  switch (format)
  {
  case EMidiNoteThreeDigits:
    return IntToString(note, out, 3, 0);
  case EMidiNoteNameFromCMinus2:
    index = note;
    break;
  case EMidiNoteNameFromCMinus1:
    index = note + 12;
    break;
  case EMidiNoteNameFromC0:
    index = note + 24;
    break;
  default:
    return IntToString(note, out, 0, 0);
  }
  // Names run from "C-2" (index 0) to "G10" (index 151).
  char* p = AppendAscii(out, TStaticNumbers<char>::s_notes[index % 12]);
  p += IntToString(index / 12 - 2, p, 0, 0);
  return static_cast<int>(p - out);
}

// QString copies the n units, so the caller's stack buffer may go out of scope afterwards.
QString QStringFromUnits(char16_t const* text, int n)
{
  return QString(reinterpret_cast<QChar const*>(text), n);
}

template<class T> int Length(T const* text)
{
  return static_cast<int>(std::char_traits<T>::length(text));
}

// A work buffer for texts that may carry the caller's invalid-value text.
template<class T> class TLevelBuffer
{
public:
  explicit TLevelBuffer(char const* invalidText)
  {
    // One unit per UTF-8 byte plus the NUL is enough in both widths. The heap block is used only
    // when it is larger than the 64 local units, so the number texts fit either way.
    size_t const n = invalidText ? std::strlen(invalidText) : 0;
    if (n + 1 > kWorkUnits)
    {
      m_heap = static_cast<T*>(malloc_ex((n + 1) * sizeof(T)));
      m_text = m_heap;
    }
  }
  ~TLevelBuffer()
  {
    if (m_heap)
      free_ex(m_heap);
  }
  // A copy would point m_text into the other object's m_local, or free the same heap block twice.
  TLevelBuffer(TLevelBuffer const&) = delete;
  TLevelBuffer& operator=(TLevelBuffer const&) = delete;
  T* Get() { return m_text; }

private:
  T m_local[kWorkUnits];
  T* m_heap = nullptr;
  T* m_text = m_local;
};
} // namespace

// The first matching kind decides, tested as gain factor, percentage, decibels, then sample
// values; with none of them the bare number is written. Both percent and decibel bits together
// therefore give a percentage.
template<class T>
void AudioLevelToString(double value, T* out, int kind, int options, char const* invalidText)
{
  T* p = out;
  *p = 0;
  if (kind & ELevelGainFactor)
  {
    // The caller's text gets no unit. NaN fails this test and the next one, and FloatToString then
    // writes it as "?".
    if (value < 0)
    {
      AppendInvalid(p, invalidText);
      return;
    }
    if (value <= kSilentFactor)
    {
      p = AppendSilence(p);
      // Silence is always in dB.
      if (!(options & ELevelNoUnit))
        AppendAscii(p, " dB");
      return;
    }
    // A factor of 0.5 is -6.0206 dB, shown as "-6.02 dB" with two decimals.
    p += FloatToString(20.0 * std::log10(value), p, options);
    AppendLevelUnit(p, kind, options);
  }
  else if (kind & ELevelPercent)
  {
    p += FloatToString(value * 100.0, p, options);
    if (!(options & ELevelNoUnit))
      AppendAscii(p, " %");
  }
  else if (kind & ELevelDecibels)
  {
    if (value >= kLargestFloat)
    {
      AppendInvalid(p, invalidText);
      return;
    }
    // Negative infinity counts as silence too. Unlike the gain form, silence here keeps the chosen
    // LU or LUFS unit.
    if (value <= -144.0)
      p = AppendSilence(p);
    else
      p += FloatToString(value, p, options);
    AppendLevelUnit(p, kind, options);
  }
  else if (kind & (ELevel8Bit | ELevel16Bit | ELevel20Bit | ELevel24Bit))
  {
    // The scale is 2^(bits - 1), so 0.5 gives 16384 at 16 bits. If several resolution bits are
    // set, the lowest wins.
    double const scale = (kind & ELevel8Bit)    ? 128.0
                         : (kind & ELevel16Bit) ? 32768.0
                         : (kind & ELevel20Bit) ? 524288.0
                                                : 8388608.0;
    IntToString(RoundToInt(value * scale), p, 0, options);
  }
  else
  {
    FloatToString(value, p, options);
  }
}

// The template body is visible in this file only, so other files link against these
// instantiations.
template void AudioLevelToString<char>(double, char*, int, int, char const*);
template void AudioLevelToString<char16_t>(double, char16_t*, int, int, char const*);

TString<char> AStringFromAudioLevel(double value, int kind, int options, char const* invalidText)
{
  // The buffer has to be sized from invalidText beforehand, because AudioLevelToString is not told
  // how much room it has.
  TLevelBuffer<char> buffer(invalidText);
  AudioLevelToString(value, buffer.Get(), kind, options, invalidText);
  return TString<char>(buffer.Get(), length_t(Length(buffer.Get())));
}

TString<char16_t> WStringFromAudioLevel(double value, int kind, int options, char const* invalidText)
{
  TLevelBuffer<char16_t> buffer(invalidText);
  AudioLevelToString(value, buffer.Get(), kind, options, invalidText);
  return TString<char16_t>(buffer.Get(), length_t(Length(buffer.Get())));
}

QString QStringFromAudioLevel(double value, int kind, int options, char const* invalidText)
{
  TLevelBuffer<char16_t> buffer(invalidText);
  AudioLevelToString(value, buffer.Get(), kind, options, invalidText);
  return QStringFromUnits(buffer.Get(), Length(buffer.Get()));
}

// Hz wins over the note form, and both win over the time forms. A format with none of these bits
// leaves the empty text set at the start.
template<class T>
void FrequencyToString(double frequency, T* out, int format, TTimeMetrics const* metrics, int options,
                       double reference)
{
  *out = 0;
  if (format & EFrequencyHz)
  {
    T* p = out + FloatToString(frequency, out, options);
    AppendAscii(p, " Hz");
  }
  else if (format & EFrequencyNote)
  {
    WriteNote(out, frequency, options, reference);
  }
  else if (format & (ETimeClock | ETimeCode | ETimeSamples | ETimeBars))
  {
    TTimeMetrics const defaults;
    TTimeMetrics const& m = metrics ? *metrics : defaults;
    // The period in samples: 100 Hz at 48000 samples per second gives 480. The lower limit
    // replaces zero, negative and NaN frequencies, so the divisor stays positive.
    double const period = m.m_sampleRate / (frequency > 0.000001 ? frequency : 0.000001);
    TimeToString(period, out, format, m, options);
  }
}

template void FrequencyToString<char>(double, char*, int, TTimeMetrics const*, int, double);
template void FrequencyToString<char16_t>(double, char16_t*, int, TTimeMetrics const*, int, double);

TString<char> AStringFromFrequency(double frequency, int format, TTimeMetrics const* metrics, int options,
                                   double reference)
{
  char buffer[kWorkUnits];
  FrequencyToString(frequency, buffer, format, metrics, options, reference);
  return TString<char>(buffer, length_t(Length(buffer)));
}

TString<char16_t> WStringFromFrequency(double frequency, int format, TTimeMetrics const* metrics, int options,
                                       double reference)
{
  char16_t buffer[kWorkUnits];
  FrequencyToString(frequency, buffer, format, metrics, options, reference);
  return TString<char16_t>(buffer, length_t(Length(buffer)));
}

QString QStringFromFrequency(double frequency, int format, TTimeMetrics const* metrics, int options,
                             double reference)
{
  char16_t buffer[kWorkUnits];
  FrequencyToString(frequency, buffer, format, metrics, options, reference);
  return QStringFromUnits(buffer, Length(buffer));
}

int FileSizeToString(long long bytes, char* out, int flags)
{
  return WriteFileSize(bytes, out, flags);
}

int FileSizeToString(long long bytes, char16_t* out, int flags)
{
  return WriteFileSize(bytes, out, flags);
}

TString<char> AStringFromFileSize(long long bytes, int flags)
{
  char buffer[kWorkUnits];
  int const n = FileSizeToString(bytes, buffer, flags);
  return TString<char>(buffer, length_t(n));
}

TString<char16_t> WStringFromFileSize(long long bytes, int flags)
{
  char16_t buffer[kWorkUnits];
  int const n = FileSizeToString(bytes, buffer, flags);
  return TString<char16_t>(buffer, length_t(n));
}

QString QStringFromFileSize(long long bytes, int flags)
{
  char16_t buffer[kWorkUnits];
  // The buffer is passed as a pointer, so the text is complete before QStringFromUnits reads it,
  // in whatever order the arguments are evaluated.
  return QStringFromUnits(buffer, FileSizeToString(bytes, buffer, flags));
}

QString QFileSizeToString(long long bytes, int flags)
{
  char buffer[kWorkUnits];
  int const n = FileSizeToString(bytes, buffer, flags);
  // The text holds only ASCII, which Latin-1 maps to the same characters.
  return QString::fromLatin1(buffer, n);
}

TString<char> AStringFromSampleRate(int sampleRate)
{
  char buffer[kWorkUnits];
  int const n = WriteSampleRate(sampleRate, buffer);
  return TString<char>(buffer, length_t(n));
}

TString<char16_t> WStringFromSampleRate(int sampleRate)
{
  char16_t buffer[kWorkUnits];
  int const n = WriteSampleRate(sampleRate, buffer);
  return TString<char16_t>(buffer, length_t(n));
}

QString QStringFromSampleRate(int sampleRate)
{
  char16_t buffer[kWorkUnits];
  return QStringFromUnits(buffer, WriteSampleRate(sampleRate, buffer));
}

TString<char> AStringFromBitRate(int bitsPerSecond)
{
  char buffer[kWorkUnits];
  int const n = WriteBitRate(bitsPerSecond, buffer);
  return TString<char>(buffer, length_t(n));
}

TString<char16_t> WStringFromBitRate(int bitsPerSecond)
{
  char16_t buffer[kWorkUnits];
  int const n = WriteBitRate(bitsPerSecond, buffer);
  return TString<char16_t>(buffer, length_t(n));
}

QString QStringFromBitRate(int bitsPerSecond)
{
  char16_t buffer[kWorkUnits];
  return QStringFromUnits(buffer, WriteBitRate(bitsPerSecond, buffer));
}

QString StringFromTimeSignature(TMusicMetrics const& metrics)
{
  char16_t buffer[kWorkUnits];
  // Each number ends with a NUL that the next piece replaces: 3 beats of unit 4 give "3", then
  // "3/", then "3/4".
  char16_t* p = buffer + IntToString(metrics.m_beatsPerBar, buffer, 0, 0);
  *p++ = u'/';
  p += IntToString(metrics.m_beatUnit, p, 0, 0);
  return QStringFromUnits(buffer, static_cast<int>(p - buffer));
}

TString<char> AStringFromMidiNote(int note, EMidiNoteFormat format)
{
  // The longest texts have four characters, such as "C#-2" or "F#10".
  char buffer[16];
  int const n = WriteMidiNote(note, format, buffer);
  return TString<char>(buffer, length_t(n));
}

QString QStringFromMidiNote(int note, EMidiNoteFormat format)
{
  char buffer[16];
  int const n = WriteMidiNote(note, format, buffer);
  return QString::fromUtf8(buffer, n);
}
