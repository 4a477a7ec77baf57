/*
 * Converts between date-times and the English date text of podcasts, and gathers the local
 * pictures an HTML description refers to. Formatting writes local time and can append a zone,
 * which is worked out by parsing the text just written. Parsing separates a text that is no date,
 * which yields the present time, from one with values out of range, which yields an invalid
 * date-time. The picture collector is independent of the dates.
 */
#include "source/podcast/PodcastDates.h"

#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TVector.h"
#include "core/text/TRegex.h"
#include "core/text/TextSplitting.h"

#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

int g_podcastGmt = 0;
bool g_podcastCustomGmt = false;

namespace
{
// Fixed English names, independent of the locale. Monday comes first to match QDate::dayOfWeek,
// where Monday is 1.
char const* const s_dayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
char const* const s_monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Also false when the local time cannot be obtained.
bool IsDaylightTimeNow()
{
  tm fields;
  return TTime().GetLocalTm(&fields) && fields.tm_isdst > 0;
}

// Minutes east of Greenwich of now: the standard offset in whole hours, less the daylight hour, and
// the minutes of a half-hour zone.
int CurrentOffsetMinutesEast()
{
  int const hoursWest = GetGmtOffset() - (IsDaylightTimeNow() ? 1 : 0);
  // The remainder keeps the sign of the offset: 330 minutes leave 30, -210 leave -30. For +5:30
  // with hoursWest at -5 the sum is 300 + 30 = 330.
  int const rest = QDateTime::currentDateTime().offsetFromUtc() / 60 % 60;
  return -hoursWest * 60 + rest;
}

// The decimal digits at the start of a part; huge numbers stop growing (they are out of range anyway).
int LeadingNumber(TString<char> const& part)
{
  long value = 0;
  // The limit is checked before multiplying, so the value stays at or below 999999999 and fits an
  // int. A part without a leading digit gives 0.
  for (char const* p = part.c_str(); *p >= '0' && *p <= '9'; ++p)
    if (value < 100000000)
      value = value * 10 + (*p - '0');
  return static_cast<int>(value);
}

// False when the text has fewer than six parts (no date at all).
bool ParseDateParts(char const* text, QDateTime& result)
{
  TVector<TString<char>> parts;
  ExplodeString(parts, text ? text : "", "- /.,;:\\", true, false);
  // "Tue, 05 Mar 2024 09:07:03" is read as Tue, 05, Mar, 2024, 09, 07, 03. The day name is not
  // checked, an unknown month name counts as January, and a zone after the seconds is ignored: the
  // time is taken as local.
  if (parts.GetCount() < 6)
    return false;
  int month = 1;
  for (int i = 0; i < 12; ++i)
    if (strcasecmp(parts[2].c_str(), s_monthNames[i]) == 0)
      month = i + 1;
  QDate const date(LeadingNumber(parts[3]), month, LeadingNumber(parts[1]));
  QTime const time(LeadingNumber(parts[4]), LeadingNumber(parts[5]),
                   parts.GetCount() >= 7 ? LeadingNumber(parts[6]) : 0);
  // QDateTime would take an invalid time as midnight.
  if (date.isValid() && time.isValid())
    result = QDateTime(date, time, Qt::LocalTime);
  else
    result = QDateTime();
  return true;
}
} // namespace

int GetLocalPodcastGmt()
{
  return -(GetGmtOffset() - (IsDaylightTimeNow() ? 1 : 0));
}

TString<char> FormatPodcastDate(QDateTime const& dateTime, bool withZone)
{
  QDateTime const local = dateTime.toLocalTime();
  QDate const date = local.date();
  QTime const time = local.time();
  char buffer[128];
  // Invalid dates fall back to Monday and January to keep the table indices in range, as QDate
  // returns 0 for both.
  int const weekDay = date.isValid() ? date.dayOfWeek() : 1;
  int const month = date.isValid() ? date.month() : 1;
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %d %02d:%02d:%02d", s_dayNames[weekDay - 1], date.day(),
                s_monthNames[month - 1], date.year(), time.hour(), time.minute(), time.second());
  TString<char> text(buffer);
  if (withZone)
    AppendPodcastTimeZone(text);
  return text;
}

// The text must not carry a zone yet, as the suffix is simply added at the end.
void AppendPodcastTimeZone(TString<char>& text)
{
  int minutesEast = 0;
  QDateTime date;
  if (g_podcastCustomGmt)
    minutesEast = g_podcastGmt * 60;
  else if (ParseDateParts(text.c_str(), date) && date.isValid())
    // The date's own offset: a winter date published in summer keeps its winter zone.
    minutesEast = date.offsetFromUtc() / 60;
  else
    minutesEast = CurrentOffsetMinutesEast();
  if (minutesEast == 0)
  {
    text += " GMT";
    return;
  }
  // The sign is written separately, so the division works on the magnitude: -210 gives 3 and 30,
  // hence " -0330".
  int const magnitude = std::abs(minutesEast);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %c%02d%02d", minutesEast > 0 ? '+' : '-', magnitude / 60 % 100,
                magnitude % 60);
  text += buffer;
}

QDateTime ParsePodcastDate(char const* text)
{
  QDateTime result;
  if (!ParseDateParts(text, result))
    return QDateTime::currentDateTime();
  return result;
}

QString PodcastDateToDisplayText(char const* text, QDateTime* out)
{
  // The out parameter is set before the validity check, so the caller receives the invalid date
  // along with the empty string.
  QDateTime const date = ParsePodcastDate(text);
  if (out)
    *out = date;
  if (!date.isValid())
    return QString();
  return QLocale().toString(date, QLocale::ShortFormat);
}

void CollectHtmlImages(TString<char>& html, TFileNameList& list, TFileName const& baseFolder, bool rewrite)
{
  int const options = TRegex::kOptionFirstGroup | TRegex::kOptionIgnoreCase;
  bool local8Bit = false;
  {
    TRegex const meta("<META\\s+HTTP-EQUIV\\s*=\\s*\"CONTENT-TYPE\"\\s+CONTENT\\s*=\\s*\"text/"
                      "html;\\s*charset\\s*=\\s*(.+)\".*>",
                      options);
    int position = -1;
    TString<char> const charset = meta.FindFirst(html.c_str(), html.GetLength(), &position, nullptr);
    // Without a matching META tag the sources are decoded as UTF-8. An unsupported charset returns
    // before the list or the text is touched.
    if (position >= 0)
    {
      local8Bit = strcasecmp(charset.c_str(), "windows-1252") == 0;
      if (!local8Bit && strcasecmp(charset.c_str(), "utf-8") != 0)
        return;
    }
  }
  // The sources are copied out first, so replacing text in the loop does not disturb the matches.
  TVector<TString<char>> sources;
  TRegex const image("<img\\s+src\\s*=\\s*\"(.+?)\".*>", options);
  image.Tokenize(html.c_str(), html.GetLength(), sources);
  for (TString<char> const& source : sources)
  {
    QString path = local8Bit ? QString::fromLocal8Bit(source.c_str(), source.GetLength())
                             : QString::fromUtf8(source.c_str(), source.GetLength());
    // Drops a leading ":/", so ":/pic.png" becomes "pic.png" before the base folder is applied.
    if (path.startsWith(QLatin1String(":/")))
      path.remove(0, 2);
    TFileName name(path);
    if (!baseFolder.IsEmpty())
      name.ImposeFullFileName(EDefGivenFolder, baseFolder.c_str());
    // A missing file is neither listed nor rewritten; its source stays in the text as it was.
    if (!TFile::Exist(name))
      continue;
    list.Append(new TFileName(name));
    if (!rewrite)
      continue;
    QByteArray const bare = name.GetTitleQ(BWithExtension).toUtf8();
    if (bare != QByteArray(source.c_str(), source.GetLength()))
      html.Replace(source.c_str(), bare.constData(), true, false);
  }
}
