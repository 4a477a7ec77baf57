// The fader scale's gain table against the table of the first implementation, which stepped
// through every dB of the scale and kept the extremes of each position: equal, bit for bit, at
// every one of the 10000 positions.
#include "source/mastersection/ui/TLevelSliderHost.h"

#include "source/documents/base/LevelUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace MasterSection;

struct TStepwiseTable
{
  std::vector<double> gains;
  int unity = 0;
};

TStepwiseTable BuildStepwiseGainTable()
{
  std::vector<double> largest(kFaderPositions, DbToGain(kFaderMinDb));
  std::vector<double> smallest(kFaderPositions, DbToGain(kFaderMaxDb));
  for (double d = kFaderMinDb; d <= kFaderMaxDb; d += std::max(1e-6, std::fabs(d) * 1e-5))
  {
    size_t const p = size_t(FaderPositionOfDb(d));
    double const g = DbToGain(d);
    largest[p] = std::max(largest[p], g);
    smallest[p] = std::min(smallest[p], g);
  }
  TStepwiseTable table;
  table.gains.assign(kFaderPositions, 0.0);
  for (int p = 0; p < kFaderPositions; ++p)
  {
    size_t const i = size_t(p);
    double best = smallest[i];
    if (largest[i] >= smallest[i])
    {
      double const step = largest[i] > smallest[i] ? (largest[i] - smallest[i]) * 0.1 : 1.0;
      double bestDistance = std::numeric_limits<double>::max();
      for (double l = smallest[i]; l <= largest[i]; l += step)
      {
        double const exact = FaderExactPositionOfDb(GainToDb(l, kFaderMinDb));
        double const distance = std::fabs(exact - std::round(exact));
        if (distance < bestDistance)
        {
          bestDistance = distance;
          best = l;
        }
      }
    }
    table.gains[i] = best;
  }
  auto nearest = std::min_element(table.gains.begin(), table.gains.end(),
                                  [](double a, double b) { return std::fabs(a - 1.0) < std::fabs(b - 1.0); });
  *nearest = 1.0;
  table.unity = int(nearest - table.gains.begin());
  return table;
}

TEST(LevelSliderGainTable, EqualsTheStepwiseTableAtEveryPosition)
{
  TStepwiseTable const expected = BuildStepwiseGainTable();
  TLevelSliderHost const& host = TLevelSliderHost::Instance();
  EXPECT_EQ(host.UnityPosition(), expected.unity);
  EXPECT_EQ(host.GainOfPosition(host.UnityPosition()), 1.0);
  int differing = 0;
  for (int p = 0; p < kFaderPositions; ++p)
    if (host.GainOfPosition(p) != expected.gains[size_t(p)] && ++differing <= 10)
      ADD_FAILURE() << "position " << p << ": " << host.GainOfPosition(p) << " instead of "
                    << expected.gains[size_t(p)];
  EXPECT_EQ(differing, 0);
  // Outside the scale the ends hold.
  EXPECT_EQ(host.GainOfPosition(-5), expected.gains.front());
  EXPECT_EQ(host.GainOfPosition(kFaderPositions + 5), expected.gains.back());
}
} // namespace
