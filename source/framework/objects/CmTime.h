// A local time as seconds since 00:00 of 1 January 1901 in local standard time (without the
// daylight-saving hour). Daylight saving is the C library's rule for the process's time zone (TZ), so
// the hour matches the system clock in every zone. The seconds are 64-bit: a 32-bit count would wrap
// in February 2037. The binary form keeps its 32-bit field and clamps later times rather than wrap.
// Not locked: one thread at a time.
#pragma once

#include "source/framework/objects/CmDate.h"

namespace Tolvarine
{
// Reading a local time. Results: 0 success, 1 refused, 2 a bad argument.
class ITime : public FUnknown
{
public:
  virtual tresult GetHour(int32* hour) = 0;
  virtual tresult GetMinute(int32* minute) = 0;
  virtual tresult GetSecond(int32* second) = 0;
  virtual tresult SetToNow() = 0;
  // Sets a CmDate to the time's day.
  virtual tresult GetDate(FUnknown* date) = 0;

  static constexpr FUID iid = MakeFuid(0xAB108A08, 0x4C06492A, 0xB99ED679, 0x43466024);
};

class CmTime : public CmObject, public ITime
{
public:
  CmTime() = default;
  // The clock time is taken as daylight-saving time when that moment lies in the period.
  CmTime(CmDate const& date, uint32 hour, uint32 minute, uint32 second);
  CmTime(CmTime const& other) : CmObject(other), ITime(), m_seconds(other.m_seconds) {}
  ~CmTime() override {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "CmTime"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmTime") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmTime* Clone() const override { return new CmTime(*this); }

  bool IsEqual(CmObject const* other) const override;
  int32 Compare(CmObject const* other) const override;
  uint32 Hash(uint32 tableSize) const override;
  // The binary form: unsigned 32-bit seconds, later times clamped to 0xFFFFFFFF.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;
  // The 64-bit integer attribute "Seconds".
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;
  bool WriteData(FStreamer* stream) const;
  bool ReadData(FStreamer* stream);

  int64 Seconds() const { return m_seconds; }
  void SetSeconds(int64 seconds) { m_seconds = seconds; }

  // False in a zone without daylight saving.
  bool IsDaylightSaving() const;
  uint32 Hour() const;
  uint32 Minute() const;
  uint32 Second() const;
  // The clock's time of day on the base date, without a daylight-saving correction; always 0.
  tresult SetToNow() override;

  // The first hour of the year at which daylight saving holds after a time without it, in local
  // standard seconds; 0 when the year has none.
  static int64 DaylightSavingStart(int32 year);
  // Whether the local standard time lies in the daylight-saving period of the process's zone.
  static bool IsDaylightSavingAt(int64 seconds);

  // The time interface.
  tresult GetHour(int32* hour) override;
  tresult GetMinute(int32* minute) override;
  tresult GetSecond(int32* second) override;
  tresult GetDate(FUnknown* date) override;

  static MetaClass metaClass;

private:
  // The seconds with the daylight-saving hour added when it applies.
  int64 ClockSeconds() const;

  int64 m_seconds = 0;
};
} // namespace Tolvarine
