// TMontageAutoSaveSchedule: when the regular tasks run the montage auto-save pass: at most once a
// minute, and never on the first occasion, which only arms the clock. The clock may be replaced (tests).
// Main thread only.
#pragma once

#include <cstdint>

class TMontageAutoSaveSchedule
{
public:
  static constexpr uint64_t kIntervalMs = 60000;

  // clock: milliseconds; null takes GetMacMilliseconds.
  explicit TMontageAutoSaveSchedule(uint64_t (*clock)() = nullptr);

  // Called on every occasion to save: true when a pass is due now. Once the next time is reached it
  // moves to now plus the interval; the first time (next time still 0) gives false.
  bool IsPassDue();
  void SetClock(uint64_t (*clock)());
  void Reset() { m_nextTime = 0; }

private:
  uint64_t (*m_clock)();
  uint64_t m_nextTime = 0;
};

// The schedule of the application's regular tasks.
TMontageAutoSaveSchedule& GetMontageAutoSaveSchedule();
