/*
 * Keeps a local time as a signed count of standard-time seconds and converts at the edges. The
 * constructor takes the daylight-saving hour out, and ClockSeconds puts it back for the hour,
 * minute, second and date readers, so comparison and hashing work on one plain number. The C
 * library decides on daylight saving through IsDaylightSavingAt. Two records are registered at
 * load, one under the class name and one under the ITime identifier, each with its own factory.
 */
#include "source/framework/objects/CmTime.h"

#include <algorithm>
#include <ctime>

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmTime()
{
  // CmTime reaches FUnknown through both CmObject and ITime, so the cast picks which one; a bare
  // conversion would be ambiguous.
  return static_cast<CmObject*>(new CmTime);
}

FUnknown* CreateTimeInterface()
{
  return static_cast<ITime*>(new CmTime);
}

FUID const kTimeRecordID = ITime::iid;
MetaClass g_timeRecord;

constexpr int64 kSecondsPerDay = 86400;
// 1 January 1970 (Julian day number 2440588) less the base date.
constexpr int64 kUnixEpochSeconds = int64(2440588 - CmDate::kBaseDayNumber) * kSecondsPerDay;

int64 YearStart(int32 year)
{
  return (int64(CmDate::DayNumberOf(1, 1, uint32(year))) - CmDate::kBaseDayNumber) * kSecondsPerDay;
}

int64 SecondsOfDay(int64 seconds)
{
  // The remainder of a negative count is negative, so a day is added before the second reduction:
  // -1 gives -1, then 86399, which reads as 23:59:59.
  return ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
}

CmTime const* AsCmTime(CmObject const* other)
{
  return other && other->isTypeOf("CmTime", true) ? static_cast<CmTime const*>(other) : nullptr;
}
} // namespace

MetaClass CmTime::metaClass;
static bool const g_cmTimeRegistered =
    RegisterMetaClass(&CmTime::metaClass, "CmTime", &CreateCmTime, nullptr, &CmObject::metaClass);
static bool const g_timeRecordRegistered =
    RegisterMetaClass(&g_timeRecord, nullptr, &CreateTimeInterface, &kTimeRecordID, nullptr);

CmTime::CmTime(CmDate const& date, uint32 hour, uint32 minute, uint32 second)
{
  m_seconds = (int64(date.JulianDayNumber()) - CmDate::kBaseDayNumber) * kSecondsPerDay + int64(hour) * 3600 +
              int64(minute) * 60 + int64(second);
  if (IsDaylightSavingAt(m_seconds))
    m_seconds -= 3600;
}

tresult CmTime::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (ITime::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<ITime*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

bool CmTime::IsEqual(CmObject const* other) const
{
  CmTime const* time = AsCmTime(other);
  return time ? time->m_seconds == m_seconds : CmObject::IsEqual(other);
}

int32 CmTime::Compare(CmObject const* other) const
{
  CmTime const* time = AsCmTime(other);
  if (!time)
    return CmObject::Compare(other);
  return m_seconds == time->m_seconds ? 0 : (time->m_seconds < m_seconds ? 1 : -1);
}

uint32 CmTime::Hash(uint32 tableSize) const
{
  return tableSize ? uint32(uint64(m_seconds) % tableSize) : 0;
}

bool CmTime::WriteData(FStreamer* stream) const
{
  // Times before the base date are written as 0, so they don't survive a round trip.
  uint32 const field = m_seconds < 0 ? 0 : (m_seconds > int64(0xFFFFFFFF) ? 0xFFFFFFFFu : uint32(m_seconds));
  return stream && stream->writeInt32u(field);
}

bool CmTime::ReadData(FStreamer* stream)
{
  uint32 field = 0;
  if (!stream || !stream->readInt32u(field))
    return false;
  m_seconds = field;
  return true;
}

bool CmTime::IsDaylightSavingAt(int64 seconds)
{
  // The zone's rule, as localtime_r applies it to the moment whose standard local time this is.
  tzset();
  if (daylight == 0)
    return false;
  // timezone is the seconds west of UTC: five hours west, local midnight of 1 January 1970 gives 0
  // + 18000, which is 05:00 UTC.
  time_t const moment = time_t(seconds - kUnixEpochSeconds + timezone);
  tm local{};
  return localtime_r(&moment, &local) && local.tm_isdst > 0;
}

bool CmTime::IsDaylightSaving() const
{
  return IsDaylightSavingAt(m_seconds);
}

int64 CmTime::DaylightSavingStart(int32 year)
{
  tzset();
  if (daylight == 0)
    return 0;
  // Whole hours: day by day to the first change into daylight saving, then halving to the hour.
  int64 const last = YearStart(year + 1) / 3600 - 1;
  int64 low = YearStart(year) / 3600;
  // A year that opens in daylight saving, as south of the equator, has to reach a time without it
  // before a start can be found.
  bool lowSaving = IsDaylightSavingAt(low * 3600);
  while (low < last)
  {
    int64 high = std::min(low + 24, last);
    bool const highSaving = IsDaylightSavingAt(high * 3600);
    if (!lowSaving && highSaving)
    {
      // low stays without and high with daylight saving. For a change at hour 2 of 0 to 24, high
      // goes 12, 6, 3, low becomes 1, then high 2.
      while (high - low > 1)
      {
        int64 const middle = low + (high - low) / 2;
        (IsDaylightSavingAt(middle * 3600) ? high : low) = middle;
      }
      return high * 3600;
    }
    low = high;
    lowSaving = highSaving;
  }
  return 0;
}

int64 CmTime::ClockSeconds() const
{
  return m_seconds + (IsDaylightSaving() ? 3600 : 0);
}

uint32 CmTime::Hour() const
{
  return uint32(SecondsOfDay(ClockSeconds()) / 3600);
}

uint32 CmTime::Minute() const
{
  return uint32(SecondsOfDay(ClockSeconds()) % 3600 / 60);
}

uint32 CmTime::Second() const
{
  return uint32(SecondsOfDay(ClockSeconds()) % 60);
}

tresult CmTime::SetToNow()
{
  time_t now = time(nullptr);
  tm local{};
  if (now == time_t(-1) || !localtime_r(&now, &local))
  {
    now = 1;
    localtime_r(&now, &local);
  }
  m_seconds = int64(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
  return 0;
}

tresult CmTime::GetHour(int32* hour)
{
  if (hour)
    *hour = int32(Hour());
  return 0;
}

tresult CmTime::GetMinute(int32* minute)
{
  if (minute)
    *minute = int32(Minute());
  return 0;
}

tresult CmTime::GetSecond(int32* second)
{
  if (second)
    *second = int32(Second());
  return 0;
}

tresult CmTime::GetDate(FUnknown* date)
{
  FObject* object = AsFObject(date);
  if (!object || !object->isTypeOf("CmDate", true))
    return 2;
  int64 const clock = ClockSeconds();
  // Taking off the seconds of the day first makes the division exact below zero as well: -1
  // becomes -86400 and so day -1, not day 0.
  int64 const days = (clock - SecondsOfDay(clock)) / kSecondsPerDay;
  static_cast<CmDate*>(object)->SetJulianDayNumber(uint32(days + CmDate::kBaseDayNumber));
  return 0;
}
} // namespace Tolvarine
