// Where a device reports time code: the host's interpreter, given to the device's time-code provider.
// Called on the device's real-time thread.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
class ITimeCodeInterpreter : public FUnknown
{
public:
  virtual void setTimeCodeValid(bool valid) = 0;
  virtual void setTimeCode(int64 position, bool valid, int64 deviceTime, int64 samplePosition) = 0;
  virtual void reserved() = 0;
  virtual void reserved2() = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x90000000, 0x00000040);
};
} // namespace Tolvarine
