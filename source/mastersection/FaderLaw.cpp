#include "source/mastersection/FaderLaw.h"

#include <algorithm>
#include <cmath>

namespace MasterSection
{
double FaderExactPositionOfDb(double dB)
{
  double const d = std::clamp(dB, kFaderMinDb, kFaderMaxDb);
  // Above 0 dB the scale is stretched threefold, so that the few dB of boost get room.
  double const w = d > 0 ? 3.0 * d : d;
  double y = 0.0;
  if (w < 0)
    y = -96.0 * std::sqrt(w / -96.0);
  else if (w > 0)
    y = 30.0 * std::sqrt(w / 30.0);
  return (y + 96.0) * kFaderMaximum / 126.0;
}

int FaderPositionOfDb(double dB)
{
  return std::clamp(int(std::lround(FaderExactPositionOfDb(dB))), 0, kFaderMaximum);
}

double DbOfFaderExactPosition(double position)
{
  double const y = position * 126.0 / kFaderMaximum - 96.0;
  if (y < 0)
    return -96.0 * (y / 96.0) * (y / 96.0);
  return 30.0 * (y / 30.0) * (y / 30.0) / 3.0;
}
} // namespace MasterSection
