// TMouseWheelFilter: turns the deltas of wheel events (120 a notch, smaller from touch pads) into whole
// steps: deltas add up until they pass the threshold, and each threshold passed is one step. Main
// thread only.
#pragma once

class TMouseWheelFilter
{
public:
  explicit TMouseWheelFilter(int reserved = 0) { (void)reserved; }

  // The whole steps of this delta with what was left over; forward is true for a positive delta
  // (the wheel turned away from the user). A change of direction drops what was left over.
  int ProcessDelta(int delta, int threshold, bool* forward);

private:
  int m_accumulated = 0;
};
