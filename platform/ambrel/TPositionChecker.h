// TPositionChecker: an interface a widget answers to say that it checks its own position (the meter
// panes do). No state.
#pragma once

class TPositionChecker
{
public:
  virtual ~TPositionChecker() = default;
  virtual bool IsPositionChecker() const = 0;
};
