/*
 * Turns durations and sector counts into short texts by integer division alone, except for the
 * clock style, which is handed to TimeToString.
 */
#include "source/cdgrabber/CdTimeTexts.h"

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"

QString SecondsToShortText(int64_t seconds)
{
  int64_t const minutes = seconds / 60;
  int const s = static_cast<int>(seconds % 60);
  if (minutes >= 60 || minutes <= -60)
    return QString::asprintf("%dh %d' %d\"", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60),
                             s);
  // The hour case has returned by now, so minutes lies between -59 and 59 and the remainder is
  // minutes itself; 125 seconds give 2' 5".
  if (minutes % 60 != 0)
    return QString::asprintf("%d' %d\"", static_cast<int>(minutes % 60), s);
  return QString::asprintf("%d\"", s);
}

QString FormatCdTime(int64_t sectors, int style)
{
  if (sectors < 0)
    return QString();
  // A minute has 75 * 60 = 4500 sectors. For 10000 sectors, m is 2, c is 133 - 120 = 13 and f is
  // 25, so style 0 gives 02:13.25.
  int64_t const m = sectors / 4500;
  int const c = static_cast<int>(sectors / 75 - m * 60);
  int const f = static_cast<int>(sectors % 75);
  switch (style)
  {
  case 0:
    return QString::asprintf("%02d:%02d.%02d", static_cast<int>(m), c, f);
  case 1:
    // In this style 4500 sectors give 1:00.00, 80 give 1.05 and 40 give just 40.
    if (sectors >= 4500)
      return QString::asprintf("%d:%02d.%02d", static_cast<int>(m), c, f);
    if (c != 0)
      return QString::asprintf("%d.%02d", c, f);
    return QString::asprintf("%d", f);
  case 2:
  {
    // Hours, minutes and seconds of the clock form.
    constexpr int kClockHoursMinutesSeconds = ETimeClock | ETimeHours | ETimeMinutes | ETimeSeconds;
    static_assert(kClockHoursMinutesSeconds == 449, "the track list's clock format");
    char text[64] = {};
    // A sector lasts 44100 / 75 = 588 sample frames, which turns the count into samples at the
    // rate passed along.
    TimeToString(static_cast<long long>(sectors * 588), text, kClockHoursMinutesSeconds, TTimeMetrics(44100),
                 0);
    return QString::fromLatin1(text);
  }
  default:
    return QString();
  }
}
