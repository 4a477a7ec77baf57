/*
 * Checks date arithmetic, in which a date comes down to a Julian day number and 0 marks an invalid
 * one. Fixed tables cover the edge cases, and a sweep over two centuries compares each day with
 * the output of a Python script. Further tests change dates through the interfaces, store and
 * restore them, create them through the class factory and format them as text. The formatting test
 * changes the locale variables of the whole process and has to put them back for the tests that
 * follow.
 */
#include "source/framework/objects/CmDate.h"

#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"

#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace Tolvarine
{
namespace
{
// Runs the script through the shell and returns what it printed. The script is wrapped in single
// quotes, so it must not contain one itself. The exit status is ignored: a missing interpreter and
// a script that prints nothing both give an empty string.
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

struct DateCase
{
  uint32 day, month, year;
  uint32 expected; // 0 for an invalid date, else the Julian day number
};

TEST(CmDateTest, ConstructsFromDayMonthYearAsTheEdgeCasesSay)
{
  // 29 February fails for 1900, a century year not divisible by 400, and holds for 2000. Year 4 is
  // read as 1904, a leap year, and gives 2416540.
  DateCase const cases[] = {
      {1, 1, 2000, 2451545}, {29, 2, 1900, 0},       {29, 2, 2000, 2451604}, {29, 2, 4, 2416540},
      {31, 4, 2020, 0},      {0, 1, 2020, 0},        {1, 13, 2020, 0},       {31, 12, 2100, 2488434},
      {1, 1, 1901, 2415386}, {28, 2, 2023, 2460004},
  };
  for (DateCase const& c : cases)
  {
    CmDate date(c.day, c.month, c.year);
    EXPECT_EQ(date.JulianDayNumber(), c.expected) << c.day << "." << c.month << "." << c.year;
    if (c.expected)
    {
      // Split fills all three values, so they need no start value. It is called for valid dates
      // only, as day number 0 has no calendar day to compare with.
      uint32 d, m, y;
      date.Split(d, m, y);
      EXPECT_EQ(d, c.day);
      EXPECT_EQ(m, c.month);
      EXPECT_EQ(y, c.year < 100 ? c.year + 1900 : c.year);
    }
  }
  EXPECT_EQ(CmDate(1, 1, 2000).Weekday(), 6u); // a Saturday
  // The remainder 5 belongs to a Saturday, so the weekday is the day number modulo 7 plus 1, with
  // Monday as 1 and Sunday as 7.
  EXPECT_EQ(2451545u % 7, 5u);
}

TEST(CmDateTest, OtherConstructorsAndNames)
{
  EXPECT_EQ(CmDate(30, String("April"), 2020).JulianDayNumber(), CmDate(30, 4, 2020).JulianDayNumber());
  EXPECT_EQ(CmDate(30, String("april"), 2020).JulianDayNumber(), CmDate(30, 4, 2020).JulianDayNumber());
  EXPECT_EQ(CmDate(31, String("April"), 2020).JulianDayNumber(), 0u);
  // A name has to match in full, though not in case; the abbreviation gives an invalid date.
  EXPECT_EQ(CmDate(1, String("Apr"), 2020).JulianDayNumber(), 0u);
  // Two numbers mean day of the year and year. Zero for both gives 1 January 1901, not an invalid
  // date.
  EXPECT_EQ(CmDate(0u, 0u).JulianDayNumber(), 2415386u);
  // January has 31 days, so day 60 of a leap year is 31 + 29, the last of February.
  EXPECT_EQ(CmDate(60u, 2024u).JulianDayNumber(), CmDate(29, 2, 2024).JulianDayNumber());
  EXPECT_EQ(CmDate(1u, 99u).JulianDayNumber(), CmDate(1, 1, 1999).JulianDayNumber());
  // In this constructor 100 still counts from 1900, which makes it the year 2000.
  EXPECT_EQ(CmDate(1u, 100u).JulianDayNumber(), CmDate(1, 1, 2000).JulianDayNumber());

  CmDate const newYear(1, 1, 2024);
  EXPECT_EQ(newYear.Weekday(), 1u);
  // The result is the nearest such weekday strictly before the given date. 1 January 2024 is
  // itself a Monday, so asking for Monday goes back a whole week, while Sunday is one day back.
  EXPECT_EQ(CmDate(newYear, String("Monday")).JulianDayNumber(), CmDate(25, 12, 2023).JulianDayNumber());
  EXPECT_EQ(CmDate(newYear, String("Sunday")).JulianDayNumber(), CmDate(31, 12, 2023).JulianDayNumber());
  EXPECT_EQ(CmDate(newYear, String("sunday")).JulianDayNumber(), CmDate(31, 12, 2023).JulianDayNumber());
  EXPECT_EQ(CmDate(newYear, String("Sun")).JulianDayNumber(), 0u);

  EXPECT_EQ(CmDate::MonthFromName(String("DECEMBER")), 12u);
  EXPECT_EQ(CmDate::MonthFromName(String(u"january")), 1u);
  EXPECT_EQ(CmDate::MonthFromName(String("")), 0u);
  EXPECT_EQ(CmDate::WeekdayFromName(String("wednesday")), 3u);
  EXPECT_EQ(CmDate::WeekdayFromName(String("Someday")), 0u);
}

// Every day of two centuries against the interpreter's proleptic Gregorian calendar.
TEST(CmDateTest, DayNumbersAndWeekdaysMatchPythonFor1901To2100)
{
  // Each line holds day, month, year, day number and weekday. Python counts days from 1 January of
  // year 1; adding 1721425 turns that into the Julian day number, as in 730120 + 1721425 = 2451545
  // for 1 January 2000.
  std::string const judged = RunPython("import datetime\n"
                                       "d=datetime.date(1901,1,1)\n"
                                       "while d.year<=2100:\n"
                                       "  print(d.day,d.month,d.year,d.toordinal()+1721425,d.isoweekday())\n"
                                       "  d+=datetime.timedelta(days=1)\n");
  if (judged.empty())
    GTEST_SKIP() << "skipped: package python3 missing";
  std::istringstream lines(judged);
  uint32 day, month, year, julian, weekday;
  int count = 0;
  int wrong = 0;
  while (lines >> day >> month >> year >> julian >> weekday)
  {
    ++count;
    CmDate const date(day, month, year);
    uint32 d, m, y;
    date.Split(d, m, y);
    bool const right = date.JulianDayNumber() == julian && d == day && m == month && y == year &&
                       date.Weekday() == weekday && date.Year() == year;
    // The counter rises for wrong days only, and the first four are reported one by one; the total
    // is checked after the loop.
    if (!right && ++wrong < 5)
      ADD_FAILURE() << day << "." << month << "." << year << ": " << date.JulianDayNumber() << " vs "
                    << julian;
    // On the last day of a year the constructor from the day of the year has to reach the same
    // number, with 365 or 366 as the day.
    if (month == 12 && day == 31)
    {
      EXPECT_EQ(CmDate(365u + (CmDate::IsLeapYear(year) ? 1u : 0u), year).JulianDayNumber(), julian);
    }
  }
  // 200 years of 365 days plus 49 leap days, as 2100 is not a leap year. The count also shows that
  // the parsing loop did not stop early.
  EXPECT_EQ(count, 73049);
  EXPECT_EQ(wrong, 0);
}

TEST(CmDateTest, ChangesThroughTheInterface)
{
  CmDate date(31, 1, 2024);
  IDateModifier* modifier = nullptr;
  ASSERT_EQ(date.queryInterface(IDateModifier::iid.data, reinterpret_cast<void**>(&modifier)), kResultOk);
  IDate* reader = nullptr;
  ASSERT_EQ(date.queryInterface(IDate::iid.data, reinterpret_cast<void**>(&reader)), kResultOk);
  // Both interface pointers have the same address, so reader sees what modifier changes.
  EXPECT_EQ(static_cast<void*>(reader), static_cast<void*>(modifier));
  int32 value = 0;
  EXPECT_EQ(reader->GetDay(&value), 0);
  EXPECT_EQ(value, 31);
  // The setters return 0 for success and 1 for a refusal, and a refused value leaves the date as
  // it was.
  EXPECT_EQ(modifier->SetDay(32), 1);
  EXPECT_EQ(modifier->SetDay(0), 1);
  EXPECT_EQ(date.JulianDayNumber(), CmDate(31, 1, 2024).JulianDayNumber());
  EXPECT_EQ(modifier->SetMonth(13), 1);
  // The month is accepted although 31 February does not exist, and the date becomes invalid.
  // SetYear differs: it refuses 2023 for a 29 February and keeps the old date.
  EXPECT_EQ(modifier->SetMonth(2), 0);
  EXPECT_EQ(date.JulianDayNumber(), 0u);

  CmDate leap(29, 2, 2024);
  EXPECT_EQ(leap.SetYear(2023), 1);
  EXPECT_EQ(leap.JulianDayNumber(), CmDate(29, 2, 2024).JulianDayNumber());
  EXPECT_EQ(leap.SetYear(28), 0);
  EXPECT_EQ(leap.JulianDayNumber(), CmDate(29, 2, 1928).JulianDayNumber());
  EXPECT_EQ(leap.SetDay(15), 0);
  EXPECT_EQ(leap.GetMonth(&value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(leap.GetYear(&value), 0);
  EXPECT_EQ(value, 1928);
  // One release for each successful queryInterface. The date is a local object, so its own first
  // reference is not released here.
  reader->release();
  modifier->release();
}

TEST(CmDateTest, ComparesHashesAndPersists)
{
  CmDate const a(1, 1, 2000);
  CmDate const b(2451545u);
  CmDate const c(2, 1, 2000);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&c));
  EXPECT_EQ(a.Compare(&b), 0);
  EXPECT_EQ(a.Compare(&c), -1);
  EXPECT_EQ(c.Compare(&a), 1);
  // The hash is the day number modulo the bucket count: 2451545 % 100 = 45.
  EXPECT_EQ(a.Hash(100), 45u);

  FAttributes attributes;
  ASSERT_TRUE(a.Store(&attributes));
  CmDate restored;
  ASSERT_TRUE(restored.Restore(&attributes));
  EXPECT_EQ(restored.JulianDayNumber(), 2451545u);
  FAttributes empty;
  // A failed Restore must not disturb the value the date already has.
  EXPECT_FALSE(restored.Restore(&empty));
  EXPECT_EQ(restored.JulianDayNumber(), 2451545u);

  CmDate* clone = a.Clone();
  EXPECT_TRUE(clone->IsEqual(&a));
  clone->release();
}

TEST(CmDateTest, ClassRecordsCreateDates)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  for (FUID const& id : {IDate::iid, IDateModifier::iid})
  {
    FUnknown* made = factory->createInstance(id);
    ASSERT_NE(made, nullptr);
    IDate* date = nullptr;
    ASSERT_EQ(made->queryInterface(IDate::iid.data, reinterpret_cast<void**>(&date)), kResultOk);
    // The cast goes down in two steps, from the reading interface to the modifying one and then to
    // the class. A date from the factory starts out invalid.
    EXPECT_EQ(static_cast<CmDate*>(static_cast<IDateModifier*>(date))->JulianDayNumber(), 0u);
    date->release();
    made->release();
  }
  FUnknown* named = factory->createInstance("CmDate");
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(AsFObject(named)->isTypeOf("CmObject", true));
  named->release();
}

TEST(CmDateTest, FormatsInTheThreeStylesUnderTheCLocale)
{
  // The old values are copied into strings because the pointers from getenv may no longer hold
  // once the environment changes. LC_ALL is removed since it would override LC_TIME.
  char const* old = getenv("LC_TIME");
  std::string const saved = old ? old : "";
  char const* oldAll = getenv("LC_ALL");
  std::string const savedAll = oldAll ? oldAll : "";
  unsetenv("LC_ALL");
  setenv("LC_TIME", "C.UTF-8", 1);
  CmDate const date(1, 1, 2000);
  String text;
  date.FormatText(text, CmDate::kShort);
  EXPECT_EQ(Narrow(text), "01/01/00");
  date.FormatText(text, CmDate::kMedium);
  EXPECT_EQ(Narrow(text), "01 Jan 2000");
  date.FormatText(text, CmDate::kLong);
  EXPECT_EQ(Narrow(text), "Saturday, 01 January 2000");
  // An unknown style falls back to the short form.
  date.FormatText(text, 7);
  EXPECT_EQ(Narrow(text), "01/01/00");

  char16 buffer[128];
  EXPECT_EQ(CmDate(date).GetText(CmDate::kLong, buffer), 0);
  EXPECT_EQ(Narrow(String(buffer)), "Saturday, 01 January 2000");

  // A variable that was not set is removed again rather than set to an empty text. The checks
  // above do not return early on failure, so this part is reached and later tests see the old
  // environment.
  if (old)
    setenv("LC_TIME", saved.c_str(), 1);
  else
    unsetenv("LC_TIME");
  if (oldAll)
    setenv("LC_ALL", savedAll.c_str(), 1);
}

TEST(CmDateTest, TodayIsAValidDate)
{
  CmDate date;
  EXPECT_EQ(date.SetToday(), 0);
  uint32 d, m, y;
  date.Split(d, m, y);
  // Splitting today's date and building it again has to give the same day number, which an invalid
  // date could not do.
  EXPECT_EQ(CmDate(d, m, y).JulianDayNumber(), date.JulianDayNumber());
  EXPECT_GE(y, 2024u);
}
} // namespace
} // namespace Tolvarine
