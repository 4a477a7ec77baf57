/*
 * Writes a position, counted in samples, as text in one of four forms: time code, clock, sample
 * count or bars. Every public function that returns text ends in FormatTime, which settles the
 * sample rate, splits off the sign, lets one writer fill a work buffer through TWriter and copies
 * at most 63 units and a NUL to the caller. The writers peel fields off the position from the
 * largest unit down, so each step depends on the remainder the one before it left. The drop-frame
 * table is the only shared state.
 */
#include "core/text/TimeFormatting.h"

#include "core/text/NumberFormatting.h"

#include "core/runtime/NumericUtilities.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Saturates, since casting a double outside the range of the integer type is undefined.
long long TruncateToInt64(double x)
{
  // Only a NaN differs from itself; it becomes 0.
  if (!(x == x))
    return 0;
  // As a double this literal is 2^63, the first value that no longer fits, so the comparison has
  // to include equality.
  if (x >= 9223372036854775807.0)
    return LLONG_MAX;
  if (x <= -9223372036854775808.0)
    return LLONG_MIN;
  return static_cast<long long>(x);
}

// Minute starts of a 29.97 frames-per-second count (minutes that are not multiples of 10) and the
// frame numbers dropped up to each.
struct TDropFrameTable
{
  static constexpr int kSlots = 1300;
  static constexpr int kLastStart = 2592000;

  TDropFrameTable()
  {
    // start is the count of frames before the given minute. Minute 1 begins at 1800, minute 2 at
    // 3598, minute 10 at 17982 and minute 11 at 19782. Minutes divisible by 10 drop nothing and
    // get no entry. The loop stores 1297 entries, which fit the slots, and the largest drop, 2594,
    // fits int16_t.
    int start = 1800;
    for (int minute = 1; start <= kLastStart; ++minute)
    {
      if (minute % 10 != 0 && m_count < kSlots)
      {
        m_starts[m_count] = start;
        m_dropped[m_count] = static_cast<int16_t>(2 * (m_count + 1));
        ++m_count;
      }
      start += minute % 10 == 0 ? 1800 : 1798;
    }
  }

  // Gives 0 for index 1799, 2 for 1800 and 4 for 3598. An index in a tenth minute finds the entry
  // of the minute before it, so 17982 gives 18. Beyond the last start the last value stays.
  int Lookup(int frameIndex) const
  {
    if (m_count == 0 || frameIndex < m_starts[0])
      return 0;
    // The greatest start not above the index.
    int lo = 0;
    int hi = m_count - 1;
    while (lo < hi)
    {
      // Rounded up, because lo moves to mid itself: rounded down, lo = 0 and hi = 1 would give mid
      // = 0 again and never end.
      int const mid = lo + (hi - lo + 1) / 2;
      if (m_starts[mid] <= frameIndex)
        lo = mid;
      else
        hi = mid - 1;
    }
    return m_dropped[lo];
  }

  int32_t m_starts[kSlots] = {};
  int16_t m_dropped[kSlots] = {};
  int m_count = 0;
};

TDropFrameTable const& DropFrameTable()
{
  // Built once, thread-safely, on first use; never changed afterwards.
  static TDropFrameTable const table;
  return table;
}

// Appends numbers and ASCII texts to a buffer that is large enough for any form.
template<class T> struct TWriter
{
  explicit TWriter(T* out) : m_start(out), m_p(out) {}

  // Nothing here checks for the end of the buffer; FormatTime's work array has to be large enough.
  void Char(char c) { *m_p++ = static_cast<T>(c); }
  void Text(char const* text)
  {
    while (*text)
      *m_p++ = static_cast<T>(*text++);
  }
  // A unit text that begins with a space, written without it when compact.
  void Unit(char const* text, bool compact) { Text(compact ? text + 1 : text); }
  // The number is written in place and the returned length moves the write position on.
  void Int(int value, int minDigits, int flags) { m_p += IntToString(value, m_p, minDigits, flags); }
  int Finish()
  {
    *m_p = 0;
    return static_cast<int>(m_p - m_start);
  }

  T* m_start;
  T* m_p;
};

template<class T> void WriteSign(TWriter<T>& w, bool negative, int options)
{
  if (negative)
    w.Char('-');
  else if (options & ETimeOptPlusSign)
    w.Char('+');
}

template<class T> void WriteSamples(TWriter<T>& w, double position, int format, int options)
{
  // This form gets the signed position, so the sign is left to FloatToString instead of WriteSign.
  w.m_p += FloatToString(position, w.m_p, options & (ETimeOptGroupDigits | ETimeOptPlusSign));
  if (format & ETimeUnits)
    w.Text(" smp");
}

template<class T>
void WriteBars(TWriter<T>& w, double x, bool negative, double sr, int format, TTimeMetrics const& metrics,
               int options)
{
  // Rounded to a whole sample before the sign is chosen, so a position of -0.3 shows no minus.
  double const frames = std::floor(x + 0.5);
  if (frames != 0)
    WriteSign(w, negative, options);
  TMusicMetrics const& music = metrics.m_music;
  int bar = 0, beat = 0, tick = 0;
  music.TimeToBars(frames / sr, &bar, &beat, &tick);
  // Bars and beats can be counted from one, ticks still count from zero. The INT_MAX tests keep a
  // saturated value from overflowing.
  if (format & ETimeBarsFromOne)
  {
    if (bar < INT_MAX)
      ++bar;
    if (beat < INT_MAX)
      ++beat;
  }
  int const flags = options & (ETimeOptBlankZeros | ETimeOptFixed);
  // With 480 ticks per quarter and a beat unit of 8 a beat has 480 * 4 / 8 = 240 ticks, and the
  // digit count of that number sets the padding of the tick field. Up to 9 ticks, or above 99999,
  // there is no padding.
  int const ticksPerBeat = TruncateToInt(music.m_ticksPerQuarter * 4.0 / music.m_beatUnit);
  int const tickDigits = ticksPerBeat <= 9 || ticksPerBeat > 99999 ? 0 : GetNumDigitsOf(ticksPerBeat);
  w.Int(bar, 0, flags);
  w.Char(':');
  w.Int(beat, 0, flags);
  w.Char('.');
  w.Int(tick, tickDigits, flags);
}

double FrameRateOfCode(int code, int rate, TTimeMetrics const& metrics)
{
  switch (code)
  {
  case 1:
    return 24;
  case 2:
    return 25;
  case 3:
    return 29.97;
  case 4:
    return 30;
  case 5:
    return 75;
  case 6:
    return 1000;
  case 7:
    // The divisor grows with the rate, so related rates give the same frame rate: 44100 / 40,
    // 88200 / 80 and 176400 / 160 are all 1102.5.
    if (rate == 88200 || rate == 96000)
      return rate / 80.0;
    if (rate == 176400 || rate == 192000)
      return rate / 160.0;
    return rate / 40.0;
  case 8:
    return 1;
  default:
    return metrics.m_framesPerSecond;
  }
}

template<class T>
void WriteTimeCode(TWriter<T>& w, double x, bool negative, int rate, int format, TTimeMetrics const& metrics,
                   int options)
{
  double const sr = rate;
  double f = FrameRateOfCode((format & ETimeFrameRateMask) >> 18, rate, metrics);
  // The rate is a divisor below and must not be 0.
  if (f == 0)
    f = 25;
  // Has to come before the offset is added, or position 0 would no longer count as zero.
  if (x != 0)
    WriteSign(w, negative, options);

  // Just under half of the smallest unit shown, so that the fields below can be truncated.
  double const k = (format & ETimeQuarterFrames) ? 8 : (format & ETimeHundredthFrames) ? 200 : 2;
  // At 48000 samples per second and 25 frames a frame is 1920 samples long and the offset 959.904.
  // Position 960 then reaches 1919.904 and stays in frame 0, while 961 reaches frame 1.
  x += sr / (k * f) * 0.9999;
  // An exact comparison: it matches the literal that FrameRateOfCode returns, and a rate from the
  // metrics only if it is the same double.
  if (f == 29.97)
  {
    if (metrics.m_options & TTimeMetrics::EDropFrame2997)
    {
      // n is the frame count at 29.97 per second. Adding the dropped numbers and scaling to 30 per
      // second gives the time whose plain fields are the drop-frame code: frame 1800 becomes 1802,
      // which is one minute and frame 2.
      double const n = x * 29.97 / sr;
      int const dropped = DropFrameTable().Lookup(TruncateToInt(std::floor(n)));
      x = (n + dropped) * sr / 30;
    }
    else
    {
      // 29.97 / 30 is 0.999, so the frames are numbered without gaps, 30 to each displayed second.
      x = x * 0.999;
    }
    f = 30;
  }

  double h = 0;
  // Without an hours field the hours stay in the minutes: an hour and a half gives m = 90.
  if (!(format & ETimeNoHoursField))
  {
    h = std::floor(x / (3600 * sr));
    x -= h * 3600 * sr;
  }
  double const m = std::floor(x / (60 * sr));
  x -= m * 60 * sr;
  double const s = std::floor(x / sr);
  x -= s * sr;
  double fr = 0;
  if (!(format & ETimeNoFramesField))
  {
    fr = std::floor(x / (sr / f));
    x -= fr * (sr / f);
  }
  bool const subFrames = (format & (ETimeQuarterFrames | ETimeHundredthFrames)) != 0;
  int const q = (format & ETimeHundredthFrames) ? 100 : 4;
  double sf = 0;
  if (subFrames)
  {
    // Truncated: the offset above already rounds to the nearest sub-frame, a second rounding
    // would show most positions one sub-frame late.
    sf = std::floor((x > 0 ? x : 0) / (sr / (q * f)));
    // The division can round up to a full frame; the value is held at the last sub-frame because
    // the frame field is already settled.
    if (sf == q)
      sf = q - 1;
  }

  // In the compact form, zero fields are left out. With separators, a zero field after a larger
  // non-zero one must stay, or the remaining numbers would change meaning: one hour and five
  // seconds keeps its zero minutes, whereas the form with units can skip them.
  bool const zeros = !(format & ETimeCompact);
  bool const separators = !(format & ETimeUnits);
  bool const showH = (format & ETimeNoHoursField) && !(format & ETimeHours) ? false : h != 0 || zeros;
  bool const showM = m != 0 || zeros || (separators && h != 0);
  bool const showS = s != 0 || zeros || (separators && (h != 0 || m != 0));
  bool const showFr =
      !(format & ETimeNoFramesField) && (fr != 0 || zeros || (separators && (h != 0 || m != 0 || s != 0)));
  bool const showSf =
      subFrames && (sf != 0 || zeros || (separators && (h != 0 || m != 0 || s != 0 || fr != 0)));

  int const flags = options & (ETimeOptBlankZeros | ETimeOptFixed);
  bool const noLeadingZeros = (format & ETimeNoLeadingZeros) != 0;
  int const p = noLeadingZeros ? 0 : 2;
  bool const framesOnly = (format & ETimeFramesOnly) != 0;
  if (!framesOnly)
  {
    bool wrote = false;
    if (showH)
    {
      w.Int(TruncateToInt(h), p, flags);
      if (!separators)
        w.Text("h ");
      wrote = true;
    }
    if (showM)
    {
      if (separators && wrote)
        w.Char(':');
      w.Int(TruncateToInt(m), p, flags);
      if (!separators)
        w.Text("mn ");
      wrote = true;
    }
    // Seconds also appear when no other field does, so that a zero position does not end up as an
    // empty text.
    if (showS || !(showH || showM || showFr || showSf))
    {
      if (separators && wrote)
        w.Char(':');
      w.Int(TruncateToInt(s), p, flags);
      if (!separators)
        w.Text("s ");
    }
  }
  if (showFr)
  {
    if (framesOnly)
    {
      // Each part saturates for positions no stored length reaches; so does their sum.
      long long count = 0;
      // Puts the fields together again as one count: at 25 frames, one minute, 2 seconds and 3
      // frames give 25 * 62 + 3 = 1553. For 29.97, f is already 30 here.
      if (__builtin_add_overflow(TruncateToInt64(fr), TruncateToInt64(f * (3600.0 * h + 60.0 * m + s)),
                                 &count))
        count = fr < 0 ? LLONG_MIN : LLONG_MAX;
      w.m_p += Int64ToString(count, w.m_p, 0, flags);
    }
    else
    {
      if (separators)
        w.Char((format & ETimeColonBeforeFrames) ? ':' : '.');
      // The width fits the highest frame number, which lies below f; hence the strict comparisons.
      // A rate of 1000 runs to 999 and takes 3 digits, 1102.5 runs to 1102 and takes 4.
      int const digits = noLeadingZeros ? 0 : f > 10000 ? 5 : f > 1000 ? 4 : f > 100 ? 3 : f > 10 ? 2 : 0;
      w.Int(TruncateToInt(fr), digits, flags);
    }
    if (!separators)
      w.Text("fr ");
  }
  if (showSf)
  {
    if (separators)
      w.Char('.');
    w.Int(TruncateToInt(sf), q == 100 && !noLeadingZeros ? 2 : 0, flags);
    if (!separators)
      w.Text(q == 100 ? "hf" : "qf");
  }
}

template<class T> void WriteClock(TWriter<T>& w, double x, bool negative, double sr, int format, int options)
{
  if (x != 0)
    WriteSign(w, negative, options);
  bool const fixed = (options & ETimeOptFixed) != 0;

  double h = 0, m = 0;
  bool showH = false, showM = false;
  // A unit that is not asked for is not subtracted, so without hours the minutes run past 59.
  if (format & ETimeHours)
  {
    h = std::floor(x / (3600 * sr));
    x -= h * 3600 * sr;
    showH = fixed || h != 0;
  }
  if (format & ETimeMinutes)
  {
    m = std::floor(x / (60 * sr));
    x -= m * 60 * sr;
    showM = fixed || m != 0;
  }
  double v = x / sr;
  // Seconds are rounded only when they are the last field shown.
  double s =
      (format & (ETimeSamples | ETimeMilliseconds | ETimeMicroseconds)) ? std::floor(v) : std::floor(v + 0.5);
  bool showS = (format & ETimeSeconds) && (fixed || s != 0);
  x -= s * sr;
  // Rounding the seconds up can leave a negative remainder, which counts as nothing left.
  double r = x > 0 ? x : 0;

  double ms = 0;
  bool showMs = false;
  if (format & ETimeMilliseconds)
  {
    v = r / (sr / 1000);
    ms = (format & (ETimeSamples | ETimeMicroseconds)) ? std::floor(v) : std::floor(v + 0.5);
    r -= ms * sr / 1000;
    if (r < 0)
      r = 0;
    // Rounding can fill the second: 1.9996 seconds give s = 1 and 999.6 ms, which rounds to 1000
    // and is carried over as 2 seconds and 0 ms.
    if (ms == 1000 && (format & ETimeSeconds))
    {
      s += 1;
      showS = true;
      ms = 0;
    }
    showMs = fixed || ms != 0;
  }
  double us = 0;
  bool showUs = false;
  if (format & ETimeMicroseconds)
  {
    v = r / (sr / 1000000);
    // Rounded only if no samples follow; otherwise floored, so that the rest is left for the
    // sample field.
    us = (format & ETimeSamples) ? std::floor(v) : std::floor(v + 0.5);
    r -= us * sr / 1000000;
    if (r < 0)
      r = 0;
    showUs = fixed || us != 0;
  }
  double const smp = std::floor(r + 0.5);
  bool const showSmp = (format & ETimeSamples) && (fixed || smp != 0);

  int const shown = showH + showM + showS + showMs + showUs + showSmp;
  // The units move up to their numbers only when at least two fields are shown: "1h 5s", but "5 s"
  // alone.
  bool const compact = shown >= 2 && (format & ETimeCompact);
  bool const colon = (format & ETimeColon) != 0;
  bool const mark = (format & ETimeMarks) != 0;
  // The colon form never gets spaces between hours, minutes and seconds, the form with marks only
  // on request. Milliseconds and smaller fields are always set off by a space.
  bool const spaceBetween = !colon && !(mark && !(options & ETimeOptMarkSpaces));
  int const flags = options & (ETimeOptBlankZeros | ETimeOptFixed);

  bool written = false;
  if (showH)
  {
    w.Int(TruncateToInt(h), fixed ? 2 : 0, flags);
    w.Unit(" h", compact);
    written = true;
  }
  if (showM)
  {
    if (written && spaceBetween)
      w.Char(' ');
    w.Int(TruncateToInt(m), fixed ? 2 : 0, flags);
    if (mark && !colon)
      w.Char('\'');
    else if (!colon)
      w.Unit(" mn", compact);
    written = true;
  }
  // With no field to show, zero seconds stand in for the whole text.
  if (showS || shown == 0)
  {
    if (written)
    {
      if (colon)
        w.Char(':');
      else if (spaceBetween)
        w.Char(' ');
    }
    // Two digits after a colon or a minute mark, as in 2:05.
    w.Int(TruncateToInt(s), colon || mark || fixed ? 2 : 0, flags);
    // The colon form has no unit.
    if (mark && !colon)
    {
      if (!(format & ETimeNoSecondsMark))
        w.Char('"');
    }
    else if (!colon)
    {
      w.Unit(" s", compact);
    }
    written = true;
  }
  if (showMs)
  {
    if (written)
      w.Char(' ');
    w.Int(TruncateToInt(ms), fixed ? 3 : 0, flags);
    w.Unit(" ms", compact);
    written = true;
  }
  if (showUs)
  {
    if (written)
      w.Char(' ');
    w.Int(TruncateToInt(us), fixed ? 3 : 0, flags);
    w.Unit(" us", compact);
    written = true;
  }
  if (showSmp)
  {
    if (written)
      w.Char(' ');
    w.Int(TruncateToInt(smp), 0, flags);
    w.Unit(" smp", compact);
  }
}

// Longest text of any form with every field at its limit, and the terminator.
constexpr int kWorkUnits = 128;
// Every buffer passed to FormatTime must hold this many units, terminator included.
constexpr int kOutUnits = 64;

template<class T>
int FormatTime(double position, T* out, int format, TTimeMetrics const& metrics, int options)
{
  int rate = TruncateToInt(metrics.m_sampleRate);
  // The writers divide by the rate, so it must be positive. The fraction is cut first, which means
  // a rate of 0.5 also ends up as 44100.
  if (rate <= 0)
    rate = 44100;
  double const sr = rate;
  bool const negative = position < 0;
  double const x = std::fabs(position);

  // Absurd positions (beyond the int range in every field) could outgrow the caller's 64 units:
  // the text is made aside and cut there.
  T work[kWorkUnits];
  TWriter<T> w(work);
  // The order matters: ETimeSamples also selects a field of the clock form, so the clock is tested
  // before the plain sample count. With none of the four bits set the text is empty.
  if (format & ETimeCode)
    WriteTimeCode(w, x, negative, rate, format, metrics, options);
  else if (format & ETimeClock)
    WriteClock(w, x, negative, sr, format, options);
  else if (format & ETimeSamples)
    WriteSamples(w, position, format, options);
  else if (format & ETimeBars)
    WriteBars(w, x, negative, sr, format, metrics, options);
  int n = w.Finish();
  if (n > kOutUnits - 1)
    n = kOutUnits - 1;
  std::memcpy(out, work, static_cast<size_t>(n) * sizeof(T));
  out[n] = 0;
  return n;
}
} // namespace

template<class T>
void TimeToString(double position, T* out, int format, TTimeMetrics const& metrics, int options)
{
  FormatTime(position, out, format, metrics, options);
}

template<class T>
void TimeToString(long long position, T* out, int format, TTimeMetrics const& metrics, int options)
{
  // A double holds whole numbers exactly up to 2^53; larger positions are rounded.
  FormatTime(static_cast<double>(position), out, format, metrics, options);
}

// The template bodies are only in this file, so callers elsewhere link to these four instances.
template void TimeToString<char>(double, char*, int, TTimeMetrics const&, int);
template void TimeToString<char16_t>(double, char16_t*, int, TTimeMetrics const&, int);
template void TimeToString<char>(long long, char*, int, TTimeMetrics const&, int);
template void TimeToString<char16_t>(long long, char16_t*, int, TTimeMetrics const&, int);

TString<char> AStringFromTime(double position, int format, TTimeMetrics const& metrics, int options)
{
  char buffer[kOutUnits];
  int const n = FormatTime(position, buffer, format, metrics, options);
  return TString<char>(buffer, length_t(n));
}

TString<char> AStringFromTime(long long position, int format, TTimeMetrics const& metrics, int options)
{
  return AStringFromTime(static_cast<double>(position), format, metrics, options);
}

TString<char16_t> WStringFromTime(double position, int format, TTimeMetrics const& metrics, int options)
{
  char16_t buffer[kOutUnits];
  int const n = FormatTime(position, buffer, format, metrics, options);
  return TString<char16_t>(buffer, length_t(n));
}

TString<char16_t> WStringFromTime(long long position, int format, TTimeMetrics const& metrics, int options)
{
  return WStringFromTime(static_cast<double>(position), format, metrics, options);
}

QString QStringFromTime(double position, int format, TTimeMetrics const& metrics, int options)
{
  char16_t buffer[kOutUnits];
  int const n = FormatTime(position, buffer, format, metrics, options);
  // QChar is a single 16-bit unit like char16_t, which makes the cast possible. QString copies the
  // units, so the local buffer may go away.
  return QString(reinterpret_cast<QChar const*>(buffer), n);
}

QString QStringFromTime(long long position, int format, TTimeMetrics const& metrics, int options)
{
  return QStringFromTime(static_cast<double>(position), format, metrics, options);
}

int GetExtraFrames2997(int frameIndex)
{
  // The index counts real frames, not displayed numbers: 1800 gives 2. Anything below 1800,
  // negative values included, gives 0.
  return DropFrameTable().Lookup(frameIndex);
}
