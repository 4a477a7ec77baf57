/*
 * Converts between calendar dates and one day number, which is the whole state of a date.
 * DayNumberOf turns day, month and year into the number and Split turns it back; the getters, the
 * Change methods and the text output are built on these two. Comparison, hashing and weekdays work
 * on the number directly. The interface methods at the end check signs and null pointers, then
 * call the unsigned methods.
 */
#include "source/framework/objects/CmDate.h"

#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmDate()
{
  // The object has an FUnknown base both through CmObject and through IDateModifier, so the cast
  // has to say which one is meant.
  return static_cast<CmObject*>(new CmDate);
}

// The unnamed records by interface identifier hand out the interface part.
FUnknown* CreateDateInterface()
{
  return static_cast<IDateModifier*>(new CmDate);
}

FUID const kDateRecordID = IDate::iid;
FUID const kDateModifierRecordID = IDateModifier::iid;
MetaClass g_dateRecord;
MetaClass g_dateModifierRecord;

char const* const kMonthNames[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
char const* const kWeekdayNames[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                     "FRIDAY", "SATURDAY", "SUNDAY"};

// Both sides are folded to upper case wide text before the exact comparison. The result is the
// index plus 1, which keeps 0 free for no match: "march" gives 3.
uint32 IndexOfName(String const& name, char const* const* names, uint32 count)
{
  String upper(name);
  upper.toWideString(kCP_Utf8);
  upper.toUpper();
  for (uint32 i = 0; i < count; ++i)
  {
    String wanted(names[i]);
    wanted.toWideString(kCP_Utf8);
    if (upper.compare(wanted, ConstString::kCaseSensitive) == 0)
      return i + 1;
  }
  return 0;
}

CmDate const* AsCmDate(CmObject const* other)
{
  return other && other->isTypeOf("CmDate", true) ? static_cast<CmDate const*>(other) : nullptr;
}

uint32 CenturyShorthand(uint32 year)
{
  return year < 100 ? year + 1900 : year;
}
} // namespace

MetaClass CmDate::metaClass;
static bool const g_cmDateRegistered =
    RegisterMetaClass(&CmDate::metaClass, "CmDate", &CreateCmDate, nullptr, &CmObject::metaClass);
static bool const g_dateRecordRegistered =
    RegisterMetaClass(&g_dateRecord, nullptr, &CreateDateInterface, &kDateRecordID, nullptr);
static bool const g_dateModifierRecordRegistered =
    RegisterMetaClass(&g_dateModifierRecord, nullptr, &CreateDateInterface, &kDateModifierRecordID, nullptr);

CmDate::CmDate(uint32 dayOfYear, uint32 year)
{
  // Day 0 gives the base day itself here, while in the branch below day 1 is the first of January.
  if (year == 0)
  {
    m_julian = kBaseDayNumber + dayOfYear;
    return;
  }
  // Year 100 becomes 2000 here but stays 100 in CenturyShorthand, so the two are not
  // interchangeable.
  if (year <= 100)
    year += 1900;
  // Counts the days of the years before this one. For day 1 of 1901, c is 1900 and the sum is 1 +
  // 0 + 693960 + 1721425 = 2415386, which is kBaseDayNumber.
  uint32 const c = year - 1;
  m_julian = dayOfYear + ((c % 100) * 1461) / 4 + ((c / 100) * 146097) / 4 + 1721425;
}

CmDate::CmDate(uint32 day, uint32 month, uint32 year)
    : m_julian(DayNumberOf(day, month, CenturyShorthand(year)))
{
}

CmDate::CmDate(uint32 day, String const& monthName, uint32 year)
    : m_julian(DayNumberOf(day, MonthFromName(monthName), CenturyShorthand(year)))
{
}

CmDate::CmDate(CmDate const& date, String const& weekdayName)
{
  uint32 const weekday = WeekdayFromName(weekdayName);
  m_julian = weekday ? WeekdayBefore(date.m_julian, weekday) : 0;
}

tresult CmDate::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IDate::iid.Equals(iid) || IDateModifier::iid.Equals(iid))
  {
    // The reference belongs to the caller. One pointer serves both identifiers because
    // IDateModifier derives from IDate.
    addRef();
    *object = static_cast<IDateModifier*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

bool CmDate::IsEqual(CmObject const* other) const
{
  CmDate const* date = AsCmDate(other);
  return date ? date->m_julian == m_julian : CmObject::IsEqual(other);
}

int32 CmDate::Compare(CmObject const* other) const
{
  CmDate const* date = AsCmDate(other);
  if (!date)
    return CmObject::Compare(other);
  // Compared, not subtracted, since an unsigned difference would wrap. A date of 0 sorts before
  // the others.
  return m_julian == date->m_julian ? 0 : (date->m_julian < m_julian ? 1 : -1);
}

uint32 CmDate::Hash(uint32 tableSize) const
{
  // Dates that are equal get the same hash, as a hash table needs to find them.
  return tableSize ? m_julian % tableSize : 0;
}

bool CmDate::IsLeapYear(uint32 year)
{
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

uint32 CmDate::DaysInMonth(uint32 month, uint32 year)
{
  static uint32 const kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  // The 0 returned above for a bad month makes every day too large in DayNumberOf, so an unknown
  // month name also ends as date 0.
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

uint32 CmDate::DayNumberOf(uint32 day, uint32 month, uint32 year)
{
  if (day < 1 || day > DaysInMonth(month, year))
    return 0;
  // The year is counted from March, which puts the leap day at its end; January and February
  // become months 13 and 14 of the year before. For 1 January 1901 that is month 13 of 1900: 1 +
  // 306 + 0 + 693960 + 1721119 = 2415386.
  if (month < 3)
  {
    year -= 1;
    month += 12;
  }
  return day + (153 * (month - 3) + 2) / 5 + ((year % 100) * 1461) / 4 + ((year / 100) * 146097) / 4 +
         1721119;
}

uint32 CmDate::WeekdayBefore(uint32 julianDayNumber, uint32 weekday)
{
  // Adding 7 keeps the unsigned difference from going below zero. From a Tuesday, Monday is 1 day
  // back and Tuesday itself a full 7, so the result is never the given day.
  return julianDayNumber - ((julianDayNumber % 7 + 7 - weekday) % 7 + 1);
}

void CmDate::Split(uint32& day, uint32& month, uint32& year) const
{
  // The inverse of DayNumberOf, in quarter days: k is the century, r the rest within it and q the
  // day of the year counted from 1 March as 0. For 2415386, k is 19, r 1227, q 306 and e 1532,
  // which gives month 1, day 1 and year 1901. From q 306 on the day lies in January or February,
  // so the year goes up by one.
  uint32 const j = 4 * m_julian - 6884477;
  uint32 const k = j / 146097;
  uint32 const r = (j - 146097 * k) | 3;
  uint32 const q = (r % 1461) / 4;
  uint32 const e = 5 * q + 2;
  month = e >= 1530 ? e / 153 - 9 : e / 153 + 3;
  day = (e % 153) / 5 + 1;
  year = 100 * k + r / 1461 + (q > 305 ? 1 : 0);
}

uint32 CmDate::Day() const
{
  uint32 day, month, year;
  Split(day, month, year);
  return day;
}

uint32 CmDate::Month() const
{
  uint32 day, month, year;
  Split(day, month, year);
  return month;
}

uint32 CmDate::Year() const
{
  uint32 day, month, year;
  Split(day, month, year);
  return year;
}

bool CmDate::ChangeDay(uint32 day)
{
  uint32 oldDay, month, year;
  Split(oldDay, month, year);
  if (day == 0 || day > DaysInMonth(month, year))
    return false;
  m_julian = DayNumberOf(day, month, year);
  return true;
}

bool CmDate::ChangeMonth(uint32 month)
{
  if (month < 1 || month > 12)
    return false;
  uint32 day, oldMonth, year;
  Split(day, oldMonth, year);
  // 31 January moved to month 2 makes the number 0, and the result is still true.
  m_julian = DayNumberOf(day, month, year);
  return true;
}

bool CmDate::ChangeYear(uint32 year)
{
  year = CenturyShorthand(year);
  uint32 day, month, oldYear;
  Split(day, month, oldYear);
  // Computed aside first, so that a refused year leaves the date alone.
  uint32 const changed = DayNumberOf(day, month, year);
  if (changed == 0)
    return false;
  m_julian = changed;
  return true;
}

tresult CmDate::SetToday()
{
  time_t now = time(nullptr);
  tm local{};
  if (now == time_t(-1) || !localtime_r(&now, &local))
  {
    // Without a usable clock the date falls back to one second after the epoch.
    now = 1;
    localtime_r(&now, &local);
  }
  m_julian = DayNumberOf(uint32(local.tm_mday), uint32(local.tm_mon + 1), uint32(local.tm_year + 1900));
  return 0;
}

void CmDate::FormatText(String& text, int32 style) const
{
  uint32 day, month, year;
  Split(day, month, year);
  tm date{};
  date.tm_mday = int(day);
  date.tm_mon = int(month) - 1;
  date.tm_year = int(year) - 1900;
  // The C library counts weekdays from Sunday as 0, so 7 has to become 0 and Monday stays 1.
  date.tm_wday = int(Weekday() % 7);
  date.tm_yday = int(m_julian - DayNumberOf(1, 1, year));
  date.tm_isdst = -1;
  // The environment's time locale, whatever the process set with setlocale.
  locale_t const locale = newlocale(LC_TIME_MASK, "", nullptr);
  locale_t const used = locale ? locale : newlocale(LC_TIME_MASK, "C", nullptr);
  // A style other than medium or long takes the locale's own short format.
  char const* format = style == kMedium ? "%d %b %Y" : style == kLong ? "%A, %d %B %Y" : nullptr;
  if (!format)
    format = used ? nl_langinfo_l(D_FMT, used) : "%m/%d/%y";
  char bytes[256] = {};
  size_t const length = used ? strftime_l(bytes, sizeof bytes, format, &date, used)
                             : strftime(bytes, sizeof bytes, format, &date);
  // Freed after the formatting, because the short format text may belong to the locale.
  if (used)
    freelocale(used);
  text.assign(bytes, int32(length));
  text.toWideString(kCP_Utf8);
}

uint32 CmDate::MonthFromName(String const& name)
{
  return IndexOfName(name, kMonthNames, 12);
}

uint32 CmDate::WeekdayFromName(String const& name)
{
  return IndexOfName(name, kWeekdayNames, 7);
}

tresult CmDate::GetDay(int32* day)
{
  if (day)
    *day = int32(Day());
  return 0;
}

tresult CmDate::GetMonth(int32* month)
{
  if (month)
    *month = int32(Month());
  return 0;
}

tresult CmDate::GetYear(int32* year)
{
  if (year)
    *year = int32(Year());
  return 0;
}

tresult CmDate::GetText(int32 style, char16* buffer)
{
  if (!buffer)
    return 0;
  String text;
  FormatText(text, style);
  // Leaves an empty, terminated text should the copy write nothing.
  buffer[0] = 0;
  text.copyTo16(buffer, 0, 127);
  return 0;
}

tresult CmDate::SetDay(int32 day)
{
  // A negative number is refused before the cast could turn it into a huge one.
  return day >= 0 && ChangeDay(uint32(day)) ? 0 : 1;
}

tresult CmDate::SetMonth(int32 month)
{
  return month >= 0 && ChangeMonth(uint32(month)) ? 0 : 1;
}

tresult CmDate::SetYear(int32 year)
{
  return year >= 0 && ChangeYear(uint32(year)) ? 0 : 1;
}
} // namespace Tolvarine
