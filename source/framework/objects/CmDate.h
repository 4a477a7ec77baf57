// Calendar dates as Julian day numbers (0: no valid date) and the framework's date interfaces. The day
// numbers follow the Gregorian conversion of ACM Algorithm 199 on unsigned 32-bit values. Not locked:
// one thread at a time.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
// Reading a date. Results: 0 success, 1 refused.
class IDate : public FUnknown
{
public:
  virtual tresult GetDay(int32* day) = 0;
  virtual tresult GetMonth(int32* month) = 0;
  virtual tresult GetYear(int32* year) = 0;
  virtual tresult SetToday() = 0;
  // At most 127 characters and a terminator into a buffer of 128.
  virtual tresult GetText(int32 style, char16* buffer) = 0;

  static constexpr FUID iid = MakeFuid(0x4EB6B471, 0x20754DB3, 0xB0734209, 0xEC3F24C1);
};

// Changing a date; a CmDate answers both identifiers with this part.
class IDateModifier : public IDate
{
public:
  virtual tresult SetDay(int32 day) = 0;
  virtual tresult SetMonth(int32 month) = 0;
  virtual tresult SetYear(int32 year) = 0;

  static constexpr FUID iid = MakeFuid(0x7B671324, 0x77274BAC, 0xB4784F83, 0xADA71F13);
};

class CmDate : public CmObject, public IDateModifier
{
public:
  // 1 January 1901, the day the times count from.
  static constexpr uint32 kBaseDayNumber = 2415386;
  enum FormatStyle
  {
    kShort = 0,
    kMedium = 1,
    kLong = 2
  };

  CmDate() = default;
  // With year 0 the day counts from 1 January 1901 (day 0); otherwise day 1 is 1 January of the year,
  // years 1 to 100 meaning 1901 to 2000. The day is not checked against the year's length.
  CmDate(uint32 dayOfYear, uint32 year);
  // 0 unless the day exists; years below 100 mean year + 1900.
  CmDate(uint32 day, uint32 month, uint32 year);
  // The full month name in any case; 0 for another text.
  CmDate(uint32 day, String const& monthName, uint32 year);
  explicit CmDate(uint32 julianDayNumber) : m_julian(julianDayNumber) {}
  // The latest date strictly before the date on the named weekday; 0 for an unknown name.
  CmDate(CmDate const& date, String const& weekdayName);
  CmDate(CmDate const& other) : CmObject(other), IDateModifier(), m_julian(other.m_julian) {}
  ~CmDate() override {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "CmDate"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmDate") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmDate* Clone() const override { return new CmDate(*this); }

  bool IsEqual(CmObject const* other) const override;
  int32 Compare(CmObject const* other) const override;
  uint32 Hash(uint32 tableSize) const override;
  // Defined with the object archives and the attribute trees.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;

  uint32 JulianDayNumber() const { return m_julian; }
  void SetJulianDayNumber(uint32 number) { m_julian = number; }
  void Split(uint32& day, uint32& month, uint32& year) const;
  uint32 Day() const;
  uint32 Month() const;
  uint32 Year() const;
  // 1 Monday to 7 Sunday.
  uint32 Weekday() const { return m_julian % 7 + 1; }

  bool ChangeDay(uint32 day);
  // The date becomes 0 when its day does not exist in the new month; false only for a bad month.
  bool ChangeMonth(uint32 month);
  // False, unchanged, when the day does not exist in that year (29 February).
  bool ChangeYear(uint32 year);
  // Today's local date; always 0 (the interface's result).
  tresult SetToday() override;
  // The date in the current locale's short, medium or long form, without a time.
  void FormatText(String& text, int32 style) const;

  // 1 to 12 for the full English names in any case, else 0.
  static uint32 MonthFromName(String const& name);
  // 1 Monday to 7 Sunday for the full English names in any case, else 0.
  static uint32 WeekdayFromName(String const& name);
  static bool IsLeapYear(uint32 year);
  static uint32 DaysInMonth(uint32 month, uint32 year);
  // 0 for a day that does not exist; no century shorthand.
  static uint32 DayNumberOf(uint32 day, uint32 month, uint32 year);
  // The date before the one given that falls on the weekday (1 Monday to 7 Sunday).
  static uint32 WeekdayBefore(uint32 julianDayNumber, uint32 weekday);

  // The date interface.
  tresult GetDay(int32* day) override;
  tresult GetMonth(int32* month) override;
  tresult GetYear(int32* year) override;
  tresult GetText(int32 style, char16* buffer) override;
  tresult SetDay(int32 day) override;
  tresult SetMonth(int32 month) override;
  tresult SetYear(int32 year) override;

  static MetaClass metaClass;

private:
  uint32 m_julian = 0;
};
} // namespace Tolvarine
