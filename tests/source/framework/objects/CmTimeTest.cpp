/*
 * Checks local time handling against an independent source: Python's zoneinfo lists wall-clock
 * times with their daylight saving state, and each one is rebuilt as a CmTime and taken apart
 * again. Times are held as seconds in the zone's standard time, with the daylight hour added when
 * the clock is read. The zone comes from the process-wide TZ variable, so each zone-dependent test
 * holds a ZoneScope while it works. Other tests cover the start of daylight saving, dates beyond
 * 32 bits, storage and creation through the class factory.
 */
#include "source/framework/objects/CmTime.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

namespace Tolvarine
{
namespace
{
// Returns whatever the script prints to standard output, or an empty string if the pipe cannot be
// opened or nothing is printed. The script is wrapped in single quotes for the shell and therefore
// must not contain one itself.
std::string RunPython(std::string const& script)
{
  std::string const command = "/usr/bin/python3 -c '" + script + "'";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
      output.append(chunk, n);
    pclose(pipe);
  }
  return output;
}

// Sets TZ for one test and puts the old value back.
class ZoneScope
{
public:
  explicit ZoneScope(char const* zone)
  {
    char const* old = getenv("TZ");
    m_had = old != nullptr;
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    if (old)
      m_old = old;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ value; the destructor does the same after restoring
    // the old one.
    tzset();
  }
  ~ZoneScope()
  {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  // Tells a variable that was unset from one that was set to an empty text, so the destructor can
  // remove it or restore it accordingly.
  bool m_had = false;
  std::string m_old;
};

// Counts seconds from the base day to the given hour without any daylight shift. Two days after
// the base day at hour 2 gives 2 * 86400 + 7200 = 180000. The widening to int64 comes before the
// multiplication, which keeps late dates from wrapping.
int64 StandardSeconds(uint32 day, uint32 month, uint32 year, uint32 hour)
{
  return (int64(CmDate(day, month, year).JulianDayNumber()) - CmDate::kBaseDayNumber) * 86400 + hour * 3600;
}

class CmTimeZoneTest : public testing::TestWithParam<char const*>
{
};

// The wall clock at 03:30 and 12:00 of every day of four years: both exist once in every zone tested.
TEST_P(CmTimeZoneTest, DaylightSavingAndHourMatchZoneinfo)
{
  std::string const zone = GetParam();
  std::string const judged = RunPython("import datetime, zoneinfo\n"
                                       "z=zoneinfo.ZoneInfo(\"" +
                                       zone +
                                       "\")\n"
                                       "d=datetime.date(2023,1,1)\n"
                                       "while d.year<=2026:\n"
                                       "  for h,m in ((3,30),(12,0)):\n"
                                       "    t=datetime.datetime(d.year,d.month,d.day,h,m,tzinfo=z)\n"
                                       "    print(d.day,d.month,d.year,h,m,1 if t.dst() else 0)\n"
                                       "  d+=datetime.timedelta(days=1)\n");
  // No output means there is nothing to judge by, so the test is skipped instead of passing over
  // an empty list.
  if (judged.empty())
    GTEST_SKIP() << "skipped: package python3 missing";
  ZoneScope scope(zone.c_str());
  std::istringstream lines(judged);
  uint32 day, month, year, hour, minute, dst;
  int count = 0;
  int wrong = 0;
  int saving = 0;
  while (lines >> day >> month >> year >> hour >> minute >> dst)
  {
    ++count;
    CmDate const date(day, month, year);
    CmTime const time(date, hour, minute, 0);
    CmDate back;
    // The whole round trip has to hold: daylight flag, hour, minute, second and the calendar day.
    // The day is read from a temporary copy and compared by its day number.
    bool const right = time.IsDaylightSaving() == (dst != 0) && time.Hour() == hour &&
                       time.Minute() == minute && time.Second() == 0 &&
                       CmTime(time).GetDate(static_cast<CmObject*>(&back)) == 0 &&
                       back.JulianDayNumber() == date.JulianDayNumber();
    saving += dst ? 1 : 0;
    // Each mismatch is counted, but only the first four are described, which keeps the log short
    // when a whole zone is off.
    if (!right && ++wrong < 5)
      ADD_FAILURE() << zone << " " << day << "." << month << "." << year << " " << hour << ":" << minute
                    << " dst " << dst << ": " << time.IsDaylightSaving() << " hour " << time.Hour();
  }
  // Two times a day over 2023 to 2026, where 2024 is a leap year: 3 * 365 + 366 = 1461 days. A
  // script that stopped early would fail here.
  EXPECT_EQ(count, 2 * 1461);
  EXPECT_EQ(wrong, 0);
  // Guards against a comparison that never met daylight saving: the three zones other than UTC
  // must show some, and UTC none.
  EXPECT_EQ(saving > 0, zone != "UTC");
}

INSTANTIATE_TEST_SUITE_P(Zones, CmTimeZoneTest,
                         testing::Values("UTC", "Europe/Berlin", "America/New_York", "Australia/Sydney"),
                         [](testing::TestParamInfo<char const*> const& info)
                         {
                           // Test names may hold only letters, digits and underscores, so
                           // Europe/Berlin becomes Europe_Berlin.
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '/')
                               c = '_';
                           return name;
                         });

TEST(CmTimeTest, DaylightSavingStartsAtTheZonesFirstHour)
{
  // The expected start is given in standard time, 02:00 in each zone listed, and is 0 for a zone
  // without daylight saving. Sydney's falls in October, in the second half of the year.
  struct Case
  {
    char const* zone;
    int32 year;
    int64 expected;
  } const cases[] = {
      {"Europe/Berlin", 2023, StandardSeconds(26, 3, 2023, 2)},
      {"Europe/Berlin", 2024, StandardSeconds(31, 3, 2024, 2)},
      {"America/New_York", 2023, StandardSeconds(12, 3, 2023, 2)},
      {"America/New_York", 1980, StandardSeconds(27, 4, 1980, 2)},
      {"Australia/Sydney", 2023, StandardSeconds(1, 10, 2023, 2)},
      {"UTC", 2023, 0},
  };
  for (Case const& c : cases)
  {
    // Lives for one round of the loop, so TZ is back to its old value before the next zone is set.
    ZoneScope scope(c.zone);
    EXPECT_EQ(CmTime::DaylightSavingStart(c.year), c.expected) << c.zone << " " << c.year;
  }
  ZoneScope scope("America/New_York");
  // The 1980 period ended on 26 October at 01:00 standard time.
  CmTime before;
  // Midnight standard time is 01:00 on the daylight clock, still inside the period. One hour later
  // in standard seconds the period is over.
  before.SetSeconds(StandardSeconds(26, 10, 1980, 0));
  CmTime after;
  after.SetSeconds(StandardSeconds(26, 10, 1980, 1));
  EXPECT_TRUE(before.IsDaylightSaving());
  EXPECT_FALSE(after.IsDaylightSaving());
}

TEST(CmTimeTest, NoonInSummerReadsAsNoon)
{
  ZoneScope scope("Europe/Berlin");
  CmTime const noon(CmDate(15, 7, 2024), 12, 0, 0);
  EXPECT_TRUE(noon.IsDaylightSaving());
  EXPECT_EQ(noon.Hour(), 12u);
  // Noon on the summer clock is 11:00 standard time, so 39600 seconds into the day are stored and
  // Hour() adds the hour back.
  EXPECT_EQ(noon.Seconds() % 86400, 11 * 3600);
  int32 value = -1;
  CmTime copy(noon);
  EXPECT_EQ(copy.GetHour(&value), 0);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(copy.GetMinute(&value), 0);
  EXPECT_EQ(value, 0);
}

TEST(CmTimeTest, GetDateRefusesWhatIsNoDate)
{
  ZoneScope scope("UTC");
  CmTime time(CmDate(2, 2, 2022), 23, 59, 59);
  CmString text("2022");
  // 2 is the answer for a null pointer and for an object that is not a date; 0 means the date was
  // filled in. Both the object pointer and the IDateModifier pointer are accepted.
  EXPECT_EQ(time.GetDate(nullptr), 2);
  EXPECT_EQ(time.GetDate(static_cast<CmObject*>(&text)), 2);
  CmDate date;
  EXPECT_EQ(time.GetDate(static_cast<IDateModifier*>(&date)), 0);
  EXPECT_EQ(date.JulianDayNumber(), CmDate(2, 2, 2022).JulianDayNumber());
  EXPECT_EQ(time.Second(), 59u);
}

// A 32-bit count from 1901 wraps in February 2037; 2040 must survive.
TEST(CmTimeTest, ATimeIn2040SurvivesTheAttributesAndIsClampedInTheBinaryForm)
{
  ZoneScope scope("UTC");
  CmTime const late(CmDate(1, 6, 2040), 10, 20, 30);
  EXPECT_GT(late.Seconds(), int64(0xFFFFFFFF));
  FAttributes attributes;
  ASSERT_TRUE(late.Store(&attributes));
  CmTime restored;
  ASSERT_TRUE(restored.Restore(&attributes));
  EXPECT_TRUE(restored.IsEqual(&late));
  EXPECT_EQ(restored.Hour(), 10u);
  EXPECT_EQ(restored.Minute(), 20u);
  CmDate day;
  EXPECT_EQ(restored.GetDate(static_cast<IDateModifier*>(&day)), 0);
  EXPECT_EQ(day.JulianDayNumber(), CmDate(1, 6, 2040).JulianDayNumber());
  FAttributes empty;
  // Without the stored value Restore fails and must leave the earlier time in place.
  EXPECT_FALSE(restored.Restore(&empty));
  EXPECT_TRUE(restored.IsEqual(&late));

  for (int16 order : {0, 1})
  {
    FMemoryStream stream;
    stream.setByteOrder(order);
    ASSERT_TRUE(late.WriteData(&stream));
    ASSERT_EQ(stream.size(), 4);
    // The binary form has room for 32 bits, so a later time is stored as the largest value. Four
    // FF bytes look the same in both byte orders.
    EXPECT_EQ(std::string(stream.data(), 4), std::string(4, '\xFF'));
    stream.rewind();
    CmTime read;
    ASSERT_TRUE(read.ReadData(&stream));
    EXPECT_EQ(read.Seconds(), int64(0xFFFFFFFF));

    // A time in 2030 still fits and must come back exactly, in the object that held the clamped
    // value before.
    CmTime const early(CmDate(1, 6, 2030), 10, 20, 30);
    FMemoryStream small;
    small.setByteOrder(order);
    ASSERT_TRUE(early.WriteData(&small));
    small.rewind();
    ASSERT_TRUE(read.ReadData(&small));
    EXPECT_TRUE(read.IsEqual(&early));
  }
}

TEST(CmTimeTest, ComparesAndMakesItselfFromItsRecord)
{
  CmTime a;
  a.SetSeconds(100);
  CmTime b;
  b.SetSeconds(200);
  EXPECT_EQ(a.Compare(&b), -1);
  EXPECT_EQ(b.Compare(&a), 1);
  EXPECT_FALSE(a.IsEqual(&b));
  EXPECT_EQ(b.Hash(7), 200u % 7);
  // The factory hands over one reference and the query adds another, hence the two releases at the
  // end.
  FUnknown* made = ClassFactory::Instance(false)->createInstance(ITime::iid);
  ASSERT_NE(made, nullptr);
  ITime* time = nullptr;
  ASSERT_EQ(made->queryInterface(ITime::iid.data, reinterpret_cast<void**>(&time)), kResultOk);
  EXPECT_EQ(time->SetToNow(), 0);
  int32 hour = -1;
  EXPECT_EQ(time->GetHour(&hour), 0);
  EXPECT_GE(hour, 0);
  EXPECT_LT(hour, 24);
  time->release();
  made->release();
}
} // namespace
} // namespace Tolvarine
