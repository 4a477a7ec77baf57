// A logarithmic scale of count indexes between two positive values (zoom and frequency sliders):
// index 0 is the minimum and each stepsPerDoubling indexes double the value. A plain value type.
#pragma once

#pragma GCC visibility push(default)

class TLogMap
{
public:
  TLogMap() = default;
  TLogMap(double min, double max, int steps) { Reset(min, max, steps); }

  // count = ceil(log2(max / min) * steps).
  void Reset(double min, double max, int steps);

  // Indexes are clamped to 0..count - 1; fromTop counts from the last index down. atEnd (when
  // given) tells whether the index is the first or the last.
  double IndexToValue(int index, bool fromTop, bool* atEnd = nullptr) const;
  // The inverse: IndexToValue(ValueToIndex(v, t), t) is the value of the nearest index.
  int ValueToIndex(double value, bool fromTop) const;

  int stepsPerDoubling = 1;
  double minimum = 1.0;
  double maximum = 1.0;
  int count = 0;
};

#pragma GCC visibility pop
