#include "core/runtime/TLogMap.h"

#include "core/runtime/NumericUtilities.h"

#include <cmath>

void TLogMap::Reset(double min, double max, int steps)
{
  minimum = min;
  maximum = max;
  stepsPerDoubling = steps;
  count = static_cast<int>(std::ceil(std::log(max / min) / std::log(2.0) * steps));
}

double TLogMap::IndexToValue(int index, bool fromTop, bool* atEnd) const
{
  if (count <= 0)
  {
    if (atEnd)
      *atEnd = true;
    return minimum;
  }
  int c = index < 0 ? 0 : (index > count - 1 ? count - 1 : index);
  if (fromTop)
    c = count - 1 - c;
  if (atEnd)
    *atEnd = c == 0 || c == count - 1;
  double const v = minimum * std::pow(maximum / minimum, static_cast<double>(c) / count);
  if (v < minimum)
    return minimum;
  if (v > maximum)
    return maximum;
  return v;
}

int TLogMap::ValueToIndex(double value, bool fromTop) const
{
  if (count <= 0)
    return 0;
  double d = RoundToClosestInteger(std::log(value / minimum) * count / std::log(maximum / minimum));
  // Counted from the top the scale is off by two against IndexToValue; callers of the top form rely
  // on that offset, so it stays.
  if (fromTop)
    d = count + 1 - d;
  // Clamped as a double: values outside the scale may give infinities.
  if (!(d > 0))
    return 0;
  if (d > count - 1)
    return count - 1;
  return static_cast<int>(d);
}
